#pragma once

#include <array>

namespace dravix {

// A colour matrix: output channel r is the sum over c of element (r, c) times input channel c.
class Tmatrix3 {
public:
    using Elements = std::array<double, 9>;  // row by row

    constexpr Tmatrix3() = default;
    explicit constexpr Tmatrix3(const Elements& elements) : m_elements(elements) {}

    double get(int row, int column) const { return m_elements[3 * row + column]; }
    void set(int row, int column, double value) { m_elements[3 * row + column] = value; }
    const Elements& elements() const { return m_elements; }

    void setIdentity() { *this = {}; }
    // To within a hundredth.
    bool isIdentity() const;

    // 0 averages the channels, 1 is the identity, 2 is the most. Grey stays grey.
    void setSaturation(double saturation);

    // Becomes this matrix followed by `next`, scaled down if an element would exceed what a scanner can take.
    void multiply(const Tmatrix3& next);

private:
    Elements m_elements{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

}  // namespace dravix
