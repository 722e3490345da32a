// The lookup table that nearly every tone operation runs through, with builders for the curves in use and an algebra
// to combine them. Its values lie in the range of its indexes, normally that of a 16-bit sample.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dravix {

class Ttonemap {
public:
    static constexpr int kFullSize = 65536;

    // The identity.
    Ttonemap() : Ttonemap(kFullSize) {}
    explicit Ttonemap(int size);

    int size() const { return static_cast<int>(m_table.size()); }
    uint16_t operator[](int index) const { return m_table[index]; }
    std::span<const uint16_t> entries() const { return m_table; }
    // For writing entries; ask again after any other operation.
    std::span<uint16_t> editEntries();

    // Known to be the identity; a table that only happens to be one answers false.
    bool isIdentity() const { return m_identity; }
    bool differs(const Ttonemap& other) const { return m_table != other.m_table; }

    // Maps a value from one range to another, holding it at the ends. An exact half rounds toward zero.
    static int mapLinear(int value, int fromStart, int fromEnd, int toStart, int toEnd);

    void setIdentity();
    // A straight line, both ends included; either may lie outside the table. Values never go below 0, and with
    // `clip` not above the last index.
    void drawSegment(int x0, int y0, int x1, int y1, bool clip = true);
    // 0 up to black, a ramp to white, the maximum above.
    void setClip(int black, int white);
    // The power 1 / gamma, evaluated at 256 places that straight lines join.
    void setGamma(double gamma);
    // The same with its steep start replaced by a straight line.
    void setGammaWithToe(double gamma, double maxSlope);
    void setSrgb();

    // These three change the present values.
    void applyGamma(double gamma);
    void remapRange(int fromStart, int fromEnd, int toStart, int toEnd);
    void scale(double factor);

    // Takes the other map's curve, resampled if the sizes differ.
    void assign(const Ttonemap& other);
    void resampleFrom(const Ttonemap& other);
    // Becomes this map followed by the other, of the same size.
    void compose(const Ttonemap& other);
    // Becomes the inverse of a map of the same size, which may be this one.
    void invert(const Ttonemap& other);
    // An index at which the curve reaches the value; on a flat stretch not always the first.
    int inverseLookup(int value) const;

private:
    int last() const { return size() - 1; }
    uint16_t clipped(int64_t value) const;
    int power(int value, double gamma) const;
    bool isFalling() const { return m_table.front() >= m_table.back(); }
    bool isMonotonic() const;
    int binarySearch(int value) const;
    std::vector<uint16_t> inverseTable() const;

    std::vector<uint16_t> m_table;
    bool m_identity = false;
    std::optional<double> m_gamma;            // while the table holds just that power curve
    mutable std::optional<bool> m_monotonic;  // found out when first needed
};

// A tone map that takes its curve from a table of photographic densities.
class TphotoTonemap : public Ttonemap {
public:
    // The output density of one point: an extreme, the normal value, the other extreme.
    using DensityPoint = std::array<double, 3>;

    // Point i stands at the input density i * step. The points are borrowed; `split` is the first of the upper part.
    TphotoTonemap(int size, std::span<const DensityPoint> points, double step, int split);

    // `upper` and `lower`, -1 to 1, bend the two parts of the curve toward their extremes; `offset` shifts the input
    // density. False, with nothing done, when the arguments are those of the last call.
    bool setDensityCurve(double offset, double upper, double lower);

    double interpolate(int point, double upper, double lower) const;
    int densityToIndex(double density) const;

private:
    struct Shape {
        double offset, upper, lower;
        bool operator==(const Shape&) const = default;
    };

    void drawCurve(const Shape& shape);

    std::span<const DensityPoint> m_points;
    double m_step;
    int m_split;
    std::optional<Shape> m_lastShape;
};

}  // namespace dravix
