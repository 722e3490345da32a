// Small masks drawn as text, and synthetic pages at 75 dpi.
#pragma once

#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "zoning/analysis.h"

namespace dravix::zoning {

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages. The
// upper bounds are exclusive, so x 0..4 means the columns 0 to 3.
inline void PrintTo(const Box& box, std::ostream* out)
{
    *out << "x " << box.xmin << ".." << box.xmax << ", y " << box.ymin << ".." << box.ymax;
}

inline void PrintTo(const TessaryFullRegion& region, std::ostream* out)
{
    *out << "type " << region.m_type << " at ";
    PrintTo(region.box(), out);
}

constexpr double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// '.' is background, '#' foreground and 'o' enclosed background.
using Picture = std::vector<std::string>;
// The position of a sign is its pixel code, which both converters below rely on: 0 background, 1
// foreground, 2 enclosed.
inline constexpr std::string_view kCodeSigns = ".#o";

// The first row sets the width and one iterator fills the mask straight through, so there must be
// at least one row and all rows must be equally long; a longer one would push its surplus into the
// next.
inline Mask maskOf(const Picture& rows, Point origin = {})
{
    Mask mask({origin.x, origin.x + static_cast<int32_t>(rows.front().size()), origin.y,
               origin.y + static_cast<int32_t>(rows.size())});
    auto pixel = mask.pixels().begin();
    for (const std::string& row : rows) {
        for (const char sign : row)
            *pixel++ = static_cast<uint8_t>(kCodeSigns.find(sign));
    }
    return mask;
}

inline Picture pictureOf(const Mask& mask)
{
    Picture rows;
    for (int32_t y = mask.box().ymin; y < mask.box().ymax; ++y) {
        rows.emplace_back();
        for (const uint8_t code : mask.row(y))
            rows.back() += kCodeSigns[code];
    }
    return rows;
}

inline constexpr Box kLetterPage{0, 638, 0, 825};

// value() throws if no region comes back, so a badly placed test shape fails at once.
inline TessaryRegion regionOf(const Polygon& polygon)
{
    return TessaryRegion::fromPolygon(polygon, kLetterPage).value();
}
inline TessaryRegion regionOf(const Box& box) { return regionOf(rectangleOf(box)); }

class Page {
public:
    static constexpr int32_t kDpi = 75;
    static constexpr uint8_t kPaper = 255;
    using Colour = std::array<uint8_t, 3>;

    explicit Page(const Box& size = kLetterPage, uint8_t paper = kPaper)
        : m_planes{Plane(size, paper), Plane(size, paper), Plane(size, paper)}
    {
    }

    // colourAt(x, y) gives a grey or a Colour.
    template <typename ColourAt>
    Page& paint(const Box& box, ColourAt colourAt)
    {
        // Nothing clips the box here, so it must lie on the page. An empty box paints nothing.
        for (int32_t y = box.ymin; y < box.ymax; ++y) {
            for (int32_t x = box.xmin; x < box.xmax; ++x)
                set(x, y, colourAt(x, y));
        }
        return *this;
    }

    Page& fill(const Box& box, uint8_t grey = 0)
    {
        return paint(box, [=](int32_t, int32_t) { return grey; });
    }

    Page& tint(const Box& box, Colour colour)
    {
        return paint(box, [=](int32_t, int32_t) { return colour; });
    }

    // Blackens the whole box and then clears its inside to white, so anything drawn there before
    // is lost; contents have to be drawn after their frame.
    Page& frame(const Box& box, int32_t thickness) { return fill(box).fill(box.grown(-thickness, -thickness), kPaper); }

    // Justified lines, 14 pixels apart, of words of hollow 4 x 7 glyphs. Returns the box of the ink.
    Box text(Point corner, int32_t glyphsPerLine, int32_t lines)
    {
        std::minstd_rand random;
        // A glyph takes 5 columns including its gap, and the last gap is not counted: 40 glyphs by
        // 14 lines give 199 x 189.
        const Box ink{corner.x, corner.x + 5 * glyphsPerLine - 1, corner.y, corner.y + 14 * lines - 7};
        for (int32_t y = ink.ymin; y < ink.ymax; y += 14) {
            uint32_t leftInWord = 3 + random() % 6;
            for (int32_t x = ink.xmin; x < ink.xmax; x += 5) {
                // A gap replaces a glyph and is left only if three more glyphs can follow, so that
                // lines end flush. When the count runs out nearer the end, the unsigned counter
                // wraps around and the last word runs on to the edge.
                if (leftInWord-- == 0 && x + 15 < ink.xmax)
                    leftInWord = 3 + random() % 6;
                else
                    frame({x, x + 4, y, y + 7}, 1);
            }
        }
        return ink;
    }

    // Cells of 60 x 20 between thin rules, each with a bar for its text. Returns the box of the grid.
    Box table(Point corner, int32_t cells, bool filled = true)
    {
        const Box grid{corner.x, corner.x + 60 * cells + 1, corner.y, corner.y + 20 * cells + 1};
        // A remainder of 0 marks a rule; the extra pixel in the size of the grid holds the closing
        // rules at the right and bottom.
        paint(grid, [=](int32_t x, int32_t y) {
            const Point inCell{(x - corner.x) % 60, (y - corner.y) % 20};
            const bool onBar = filled && Box{6, 55, 7, 14}.holdsPixel(inCell.x, inCell.y);
            return inCell.x == 0 || inCell.y == 0 || onBar ? 0 : kPaper;
        });
        return grid;
    }

    // Clockwise about the centre.
    Page turned(double degrees) const
    {
        const Box size = m_planes[0].box();
        const double sine = std::sin(radians(degrees));
        const double cosine = std::cos(radians(degrees));
        // Walks the target pixels and fetches each from its place before the turn, so no holes
        // appear. For 90 degrees, a target 10 right of the centre reads the pixel 10 above it.
        // Only the first plane is read, hence the result is grey.
        return Page(size).paint(size, [&](int32_t x, int32_t y) {
            const double dx = x - size.xmax / 2.0;
            const double dy = y - size.ymax / 2.0;
            const int32_t fromX = TessaryRound(size.xmax / 2.0 + dx * cosine + dy * sine);
            const int32_t fromY = TessaryRound(size.ymax / 2.0 - dx * sine + dy * cosine);
            return size.holdsPixel(fromX, fromY) ? m_planes[0].at(fromX, fromY) : kPaper;
        });
    }

    Page transposed() const
    {
        const Box size = m_planes[0].box().transposed();
        return Page(size).paint(size, [&](int32_t x, int32_t y) { return m_planes[0].at(y, x); });
    }

    // A grey load takes the first channel.
    TessaryAnalysis load(int32_t bits = kGreyBits, int32_t dpi = kDpi) const
    {
        // Interleaves the planes pixel by pixel: 8 bits take one byte, 24 take three. More than 24
        // would index past the planes.
        std::vector<uint8_t> data;
        for (size_t i = 0; i < m_planes[0].pixels().size(); ++i) {
            for (int32_t channel = 0; channel < bits / 8; ++channel)
                data.push_back(m_planes[channel].pixels()[i]);
        }
        TessaryAnalysis analysis;
        TessaryInternalizeData(analysis, bits, m_planes[0].width(), m_planes[0].height(), dpi, dpi, data);
        return analysis;
    }

private:
    void set(int32_t x, int32_t y, Colour colour)
    {
        for (size_t channel = 0; channel < colour.size(); ++channel)
            m_planes[channel].at(x, y) = colour[channel];
    }

    void set(int32_t x, int32_t y, uint32_t grey)
    {
        const auto sample = static_cast<uint8_t>(grey);
        set(x, y, Colour{sample, sample, sample});
    }

    ChannelPlanes m_planes;
};

}  // namespace dravix::zoning
