/*
 * Reduces an image in two passes, so it needs two sources of the same rows. ColorCensus reads the
 * first to its end, counting pixels by coarse cell and keeping the distinct colours until there
 * are more than 256. QuantizedRows then takes the palette from the census and turns the rows of
 * the second source into indices. Exact palettes are searched by sort order; fitted ones go
 * through a table with one entry per cell. Both passes take three bytes a pixel, in the order red,
 * green, blue.
 */
#include "codecs/kit/quantized_rows.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/numeric.h"

namespace dravix::kit {
namespace {

constexpr size_t kPaletteSize = 256;
constexpr int kCellBits = 6;
constexpr int kDroppedBits = 8 - kCellBits;
constexpr size_t kCellCount = 1 << 3 * kCellBits;
constexpr int16_t kUnknownIndex = -1;

using Point = std::array<uint8_t, 3>;

constexpr uint32_t sortKey(KitColor color) { return color.red << 16 | color.green << 8 | color.blue; }

// Drops the two low bits of each channel and packs the rest, red highest. For 255, 128, 3 the
// levels are 63, 32 and 0, which gives 63 * 4096 + 32 * 64 = 260096.
constexpr size_t cellOf(KitColor color)
{
    return ((color.red >> kDroppedBits) << kCellBits | color.green >> kDroppedBits) << kCellBits |
           color.blue >> kDroppedBits;
}

// Spread so that the first cell is black and the last is white.
constexpr Point colorOfCell(size_t cell)
{
    constexpr size_t kLast = (1 << kCellBits) - 1;
    const auto level = [&](int channel) {
        return static_cast<uint8_t>((cell >> channel * kCellBits & kLast) * 255 / kLast);
    };
    return {level(2), level(1), level(0)};
}

struct Cell {
    Point color;
    double pixels;
};

// Cells that share one colour of the palette: their mean.
struct Cluster {
    // The members must not be empty and must have pixels, or the mean would divide by zero. The
    // census passes on only cells that were counted, and fitPalette stops before it makes an empty
    // half.
    explicit Cluster(std::span<Cell> members) : cells(members)
    {
        double pixels = 0;
        for (const Cell& cell : cells) {
            pixels += cell.pixels;
            for (size_t axis = 0; axis < mean.size(); ++axis)
                mean[axis] += cell.pixels * cell.color[axis];
        }
        for (size_t axis = 0; axis < mean.size(); ++axis) {
            mean[axis] /= pixels;
            double squares = 0;
            for (const Cell& cell : cells)
                squares += cell.pixels * (cell.color[axis] - mean[axis]) * (cell.color[axis] - mean[axis]);
            // A lone cell keeps an error of 0, so that rounding in its mean cannot make it look
            // worth cutting.
            if (cells.size() > 1 && squares > error) {
                error = squares;
                worstAxis = axis;
            }
        }
    }

    KitColor color() const
    {
        const auto level = [&](size_t axis) { return static_cast<uint8_t>(roundHalfUp(mean[axis])); };
        return {level(0), level(1), level(2)};
    }

    std::span<Cell> cells;
    std::array<double, 3> mean{};
    double error = 0;  // squared, along the worst axis
    size_t worstAxis = 0;
};

// Cuts the worst cluster in two at its mean, until the palette is full.
Palette fitPalette(std::span<Cell> cells)
{
    std::vector<Cluster> clusters = {Cluster(cells)};
    while (clusters.size() < kPaletteSize) {
        Cluster& worst = *std::ranges::max_element(clusters, {}, &Cluster::error);
        // Reorders the cells in place, so each cluster stays one unbroken run of the same array
        // and its halves are plain subspans.
        const std::span<Cell> upper = std::ranges::partition(
            worst.cells, [&](const Cell& cell) { return cell.color[worst.worstAxis] <= worst.mean[worst.worstAxis]; });
        // Nothing is left to cut: the worst cluster has all its cells on one side of the mean, as
        // a single cell does. The palette then stays below 256 entries.
        if (upper.empty() || upper.size() == worst.cells.size())
            break;
        // This must come before emplace_back, which may move the clusters and leave the reference
        // dangling.
        worst = Cluster(worst.cells.first(worst.cells.size() - upper.size()));
        clusters.emplace_back(upper);
    }
    Palette palette(clusters.size());
    std::ranges::transform(clusters, palette.begin(), &Cluster::color);
    return palette;
}

size_t nearestIndex(const Palette& palette, Point point)
{
    const auto distance = [&](KitColor color) {
        const int red = color.red - point[0], green = color.green - point[1], blue = color.blue - point[2];
        return red * red + green * green + blue * blue;
    };
    return std::ranges::min_element(palette, {}, distance) - palette.begin();
}

RowFormat indexedBy(RowFormat format, const Palette& palette)
{
    format.kind = PixelKind::kIndexed8;
    format.palette = palette;
    return format;
}

}  // namespace

ColorCensus::ColorCensus(RowSource& rows) : m_cellCounts(kCellCount)
{
    for (std::vector<uint8_t> row(rows.format().rowBytes()); rows.read(row);) {
        for (size_t at = 0; at < row.size(); at += 3) {
            const KitColor color{row[at], row[at + 1], row[at + 2]};
            ++m_cellCounts[cellOf(color)];
            // The list may grow to 257 colours. That last one makes isExact() false for good, and
            // later pixels only add to the cells.
            if (isExact())
                noteDistinct(color);
        }
    }
}

bool ColorCensus::isExact() const { return m_distinct.size() <= kPaletteSize; }

void ColorCensus::noteDistinct(KitColor color)
{
    const auto place = std::ranges::lower_bound(m_distinct, sortKey(color), {}, sortKey);
    if (place == m_distinct.end() || *place != color)
        m_distinct.insert(place, color);
}

Palette ColorCensus::palette() const
{
    if (isExact())
        return m_distinct;
    std::vector<Cell> cells;
    for (size_t cell = 0; cell < kCellCount; ++cell) {
        if (m_cellCounts[cell] != 0)
            cells.push_back({colorOfCell(cell), static_cast<double>(m_cellCounts[cell])});
    }
    return fitPalette(cells);
}

QuantizedRows::QuantizedRows(RowSource& source, const ColorCensus& census)
    : QuantizedRows(source, census.palette(), census.isExact())
{
}

// The base copies the palette before m_colors takes it over. RowSource pads its copy to 256
// entries, while m_colors keeps only the real ones, so padding is neither searched nor chosen as
// nearest.
QuantizedRows::QuantizedRows(RowSource& source, Palette palette, bool exact)
    : RowSource(indexedBy(source.format(), palette)),
      m_source(source),
      m_colors(std::move(palette)),
      m_exact(exact),
      m_cellIndices(kCellCount, kUnknownIndex),
      m_colorRow(source.format().rowBytes())
{
}

uint8_t QuantizedRows::indexOf(KitColor color)
{
    // Counts on the colour being in the palette, since lower_bound would otherwise give the place
    // of the next larger one.
    if (m_exact)
        return static_cast<uint8_t>(std::ranges::lower_bound(m_colors, sortKey(color), {}, sortKey) - m_colors.begin());
    int16_t& index = m_cellIndices[cellOf(color)];
    // Measured from the colour that stands for the cell, not from the pixel, so the index does not
    // depend on which pixel of the cell comes first.
    if (index == kUnknownIndex)
        index = static_cast<int16_t>(nearestIndex(m_colors, colorOfCell(cellOf(color))));
    return static_cast<uint8_t>(index);
}

bool QuantizedRows::fill(std::span<uint8_t> row)
{
    if (!m_source.read(m_colorRow))
        return false;
    for (size_t x = 0; x < row.size(); ++x)
        row[x] = indexOf({m_colorRow[3 * x], m_colorRow[3 * x + 1], m_colorRow[3 * x + 2]});
    return true;
}

}  // namespace dravix::kit
