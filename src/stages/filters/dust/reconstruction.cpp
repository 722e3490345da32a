/*
 * Replaces damaged pixels by weighted means of the sound ones around them. For each damaged pixel,
 * Rebuilder gathers a plain mean and the gradients of its window in one pass, then prefers a mean
 * taken along the edge if the gradients are strong enough to show one. Image and marks change
 * during the scan, row by row from the top left, so a rebuilt pixel already serves as a source for
 * the next.
 */
#include "stages/filters/dust/reconstruction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/numeric.h"

namespace dravix {
namespace {

// A gradient counts for nothing up to the first of these and in full from the second; 3 and 30 levels of 256.
constexpr double kNoiseGradient = 768.0;
constexpr double kFullGradient = 7680.0;

// Four gradients of magnitude 4224 count (4224 - 768) / 6912 = 0.5 each and just reach this.
constexpr double kMinEdgeWeight = 2.0;  // full gradients that make an edge
// One sound pixel on the edge line already weighs at least exp(-1), about 0.37, so only a line
// without any falls below this.
constexpr double kMinSampleWeight = 1e-5;

constexpr int signOf(int value) { return (value > 0) - (value < 0); }

struct WeightedMean {
    std::array<double, 3> sums{};
    double weight = 0;

    void add(std::span<const uint16_t> pixel, double pixelWeight)
    {
        for (size_t channel = 0; channel < pixel.size(); ++channel)
            sums[channel] += pixelWeight * pixel[channel];
        weight += pixelWeight;
    }

    // The weight must not be zero; rebuild() checks that before it writes.
    void writeTo(std::span<uint16_t> pixel) const
    {
        for (size_t channel = 0; channel < pixel.size(); ++channel)
            pixel[channel] = truncateTo<uint16_t>(sums[channel] / weight);
    }
};

// The directions of the gradients in a window, each weighted by its strength.
struct Gradients {
    double weight = 0;
    double horizontal = 0;
    double vertical = 0;
    double diagonal = 0;  // positive when the two components mostly have the same sign

    void add(int alongRow, int alongColumn)
    {
        // Squared as double, because the square of a 16-bit difference can exceed the range of
        // int.
        const double squared =
            static_cast<double>(alongColumn) * alongColumn + static_cast<double>(alongRow) * alongRow;
        // This also keeps a magnitude of zero out of the divisions below.
        if (squared <= kNoiseGradient * kNoiseGradient)
            return;
        const double magnitude = std::sqrt(squared);
        const double share = std::min((magnitude - kNoiseGradient) / (kFullGradient - kNoiseGradient), 1.0);
        weight += share;
        horizontal += share * std::abs(alongRow) / magnitude;
        vertical += share * std::abs(alongColumn) / magnitude;
        diagonal += signOf(alongRow) * signOf(alongColumn) * share;
    }
};

// Holds only a view of the image and a reference to the marks, so both must outlive it, and marks
// that rebuildDamage() changes are seen by the next rebuild().
class Rebuilder {
public:
    Rebuilder(std::span<uint16_t> image, int channels, const MarkPlane& marks, int radius)
        : m_image(image), m_channels(channels), m_marks(marks), m_radius(radius)
    {
    }

    // False when there is no sound pixel to rebuild from.
    bool rebuild(int x, int y) const
    {
        WeightedMean mean;
        Gradients gradients;
        for (int row = y - m_radius; row <= y + m_radius; ++row) {
            for (int column = x - m_radius; column <= x + m_radius; ++column) {
                if (m_marks[row][column] != Mark::kSound)
                    continue;
                mean.add(pixel(column, row), 1.0);
                // A step into a damaged neighbour would measure the speck and not the picture, so
                // such a pixel adds to the mean only.
                if (m_marks[row - 1][column] != Mark::kDamaged && m_marks[row][column - 1] != Mark::kDamaged) {
                    const int here = green(column, row);
                    gradients.add(here - green(column - 1, row), here - green(column, row - 1));
                }
            }
        }
        if (mean.weight == 0)
            return false;

        const WeightedMean edge = gradients.weight < kMinEdgeWeight ? WeightedMean{} : alongEdge(x, y, gradients);
        (edge.weight > kMinSampleWeight ? edge : mean).writeTo(pixel(x, y));
        return true;
    }

private:
    std::span<uint16_t> pixel(int x, int y) const
    {
        return m_image.subspan((static_cast<size_t>(y) * m_marks.width() + x) * m_channels, m_channels);
    }

    // Index 0 for one channel and 1 for three, so a grey image uses its only channel.
    int green(int x, int y) const { return pixel(x, y)[m_channels / 2]; }

    // The sound pixels on the line through a point that runs across the gradients; the nearer count more.
    WeightedMean alongEdge(int x, int y, const Gradients& gradients) const
    {
        const double horizontal = gradients.horizontal / gradients.weight;
        const double vertical = gradients.vertical / gradients.weight;
        // An edge runs across its gradients, so mostly vertical gradients mean an edge along the
        // row. Dividing the smaller share by the larger keeps the slope within -1 and 1, and the
        // line inside the window. Shares of 0.4 horizontal and 0.8 vertical with equal signs give
        // a slope of -0.5: four columns to the right, the line is two rows higher.
        const bool runsAlongRow = horizontal <= vertical;
        const double slope =
            (gradients.diagonal < 0 ? 1 : -1) * (runsAlongRow ? horizontal / vertical : vertical / horizontal);

        WeightedMean mean;
        for (int along = -m_radius; along <= m_radius; ++along) {
            const int across = truncateTo(along * slope);
            const int column = x + (runsAlongRow ? along : across);
            const int row = y + (runsAlongRow ? across : along);
            if (m_marks[row][column] != Mark::kSound)
                continue;
            const double distance = std::sqrt(along * along + across * across);
            mean.add(pixel(column, row), std::exp(-distance / (std::numbers::sqrt2 * m_radius)));
        }
        return mean;
    }

    std::span<uint16_t> m_image;
    int m_channels;
    const MarkPlane& m_marks;
    int m_radius;
};

}  // namespace

// True means that the pass was not stopped, not that all damage is gone: a pixel with no sound one
// in reach stays damaged. After a stop, the rows done so far remain rebuilt.
bool rebuildDamage(std::span<uint16_t> image, int channels, MarkPlane& marks, int radius, const RowObserver& proceed)
{
    const Rebuilder rebuilder(image, channels, marks, radius);
    const int border = radius + 1;  // a gradient looks one pixel beyond the window
    for (int y = border; y < marks.height() - border; ++y) {
        if (!proceed(y))
            return false;
        for (int x = border; x < marks.width() - border; ++x) {
            if (marks[y][x] == Mark::kDamaged && rebuilder.rebuild(x, y))
                marks[y][x] = Mark::kSound;
        }
    }
    return true;
}

}  // namespace dravix
