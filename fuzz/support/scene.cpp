/*
 * Paints a picture from arbitrary bytes and loads it into an analysis, and checks the regions that
 * a search leaves there. The bytes are cut into one Setting and then Shapes, which a Canvas paints
 * in order, later ones over earlier ones. Grain is added only when the samples are taken, so it
 * lies over everything. Fields are reduced to their ranges rather than refused, and nothing
 * depends on chance, so the same bytes give the same picture.
 */
#include "support/scene.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "support/target.h"

namespace dravix::fuzz {
namespace {

using namespace zoning;
using Colour = std::array<uint8_t, 3>;

constexpr int32_t kMostWidth = 704;
constexpr int32_t kMostHeight = 896;
constexpr int32_t kMostSide = 1024;
constexpr size_t kMostShapes = 24;
constexpr int32_t kMostCopies = 8;
constexpr double kRadiansPerTurnStep = std::numbers::pi / 512;

// The lowest values of a byte stand for resolutions that no preview has.
int32_t resolutionOf(uint8_t byte)
{
    // Bytes 0 to 6 pick from this list, so 2 means -75; from 7 on a byte means itself.
    constexpr std::array kExtremes{0, 1, -75, 1200, 65536, INT32_MAX, INT32_MIN};
    return byte < kExtremes.size() ? kExtremes[byte] : byte;
}

// The records have fixed sizes, so that a changed byte changes one thing.
struct Setting {
    uint16_t width, height;
    uint8_t xResolution;
    uint8_t yResolution;  // 0: the same
    uint8_t isColour;
    Colour ground;
    uint8_t grain;
    uint8_t choice;
};

// The order gives stored bytes their meaning, and kCount must stay last, as colourAt takes the
// fill modulo it.
enum class Fill : uint8_t { kFlat, kOval, kFrame, kShaded, kMottled, kText, kGrid, kStripes, kSpecks, kCount };

struct Shape {
    uint16_t x, y;  // of the centre
    uint16_t width, height;
    int8_t turn;
    uint8_t fill;
    Colour colour;
    uint8_t period, stroke;  // of the fill's pattern
    uint8_t copies;          // beyond the first; even counts go down the page, odd ones across it
    uint16_t pitch;          // from copy to copy
};

// The fields leave no padding, so every byte of a record counts.
static_assert(sizeof(Setting) == 12 && sizeof(Shape) == 18, "the corpus depends on them");

// Missing bytes are zeros.
template <typename Record>
Record take(std::span<const uint8_t>& bytes)
{
    std::array<uint8_t, sizeof(Record)> raw{};
    const size_t size = std::min(raw.size(), bytes.size());
    std::copy_n(bytes.begin(), size, raw.begin());
    bytes = bytes.subspan(size);
    return std::bit_cast<Record>(raw);
}

// Looks random, and is the same on every run.
uint8_t scatter(uint32_t x, uint32_t y)
{
    uint32_t bits = x * 0x9E3779B1 + y * 0x85EBCA77;
    bits = (bits ^ bits >> 15) * 0xC2B2AE3D;
    return static_cast<uint8_t>(bits >> 24);
}

// The shape's colour at a place counted from its corner; nothing where what lies beneath shows.
std::optional<Colour> colourAt(const Shape& shape, Point size, int32_t u, int32_t v)
{
    const int32_t period = shape.period + 1;
    // The period is at least 1 and the stroke between 1 and the period, so no pattern divides by
    // zero or lacks ink. Bytes 9 and 13 give a period of 10 and a stroke of 4.
    const int32_t stroke = shape.stroke % period + 1;
    const auto where = [&](bool inked) { return inked ? std::optional(shape.colour) : std::nullopt; };
    const auto shifted = [&](auto shiftOf) {
        Colour colour;
        // The stroke sets the strength: a shift of 128 with stroke 64 adds 32, and stroke 0 leaves
        // the colour flat.
        for (int32_t channel = 0; channel < std::ssize(colour); ++channel)
            colour[channel] = saturateTo<uint8_t>(shape.colour[channel] + shiftOf(channel) * shape.stroke / 256);
        return colour;
    };
    switch (Fill{static_cast<uint8_t>(shape.fill % static_cast<uint8_t>(Fill::kCount))}) {
    case Fill::kOval: return where(std::hypot(2.0 * u / size.x - 1, 2.0 * v / size.y - 1) < 1);
    case Fill::kFrame: return where(std::min({u, v, size.x - 1 - u, size.y - 1 - v}) < stroke);
    // The first channel rises across the shape, the others down it. Dividing by both sides
    // together keeps the shift below 256.
    case Fill::kShaded: return shifted([&](int32_t channel) { return 256 * (channel ? v : u) / (size.x + size.y); });
    case Fill::kMottled:
        return shifted([&](int32_t channel) { return scatter(u / period, 3 * (v / period) + channel); });
    // Inked rows are broken into strokes two pixels wide. About one cell of six pixels in six
    // stays blank, like the gaps between words.
    case Fill::kText: return where(v % period < stroke && u % 4 < 2 && scatter(u / 6, v / period) > 40);
    case Fill::kGrid: return where(v % period < stroke || u % (3 * period) < stroke);
    case Fill::kStripes: return where(v % period < stroke);
    case Fill::kSpecks: return where(u % period < stroke && v % period < stroke);
    default: return shape.colour;
    }
}

class Canvas {
public:
    explicit Canvas(const Setting& setting)
        : m_page{0, setting.width % kMostWidth + 1, 0, setting.height % kMostHeight + 1},
          m_pixels(m_page.area(), setting.ground)
    {
    }

    const Box& page() const { return m_page; }

    void draw(const Shape& shape)
    {
        Point centre{shape.x % kMostWidth, shape.y % kMostHeight};
        // Half of copies counts and its lowest bit gives the direction: 5 draws three shapes
        // across the page.
        for (int32_t copy = 0; copy <= shape.copies / 2 % kMostCopies; ++copy) {
            drawAt(shape, centre);
            (shape.copies % 2 ? centre.x : centre.y) += shape.pitch % kMostSide;
        }
    }

    // Three samples a pixel, or only the first.
    std::vector<uint8_t> samples(size_t channels, int32_t grain) const
    {
        std::vector<uint8_t> samples(m_pixels.size() * channels);
        for (uint32_t i = 0; i < samples.size(); ++i) {
            const int32_t noise = (scatter(i, i >> 9) - 128) * grain / 128;
            samples[i] = saturateTo<uint8_t>(m_pixels[i / channels][i % channels] + noise);
        }
        return samples;
    }

private:
    void drawAt(const Shape& shape, Point centre)
    {
        const Point size{shape.width % kMostSide, shape.height % kMostSide};
        const double sine = std::sin(shape.turn * kRadiansPerTurnStep);
        const double cosine = std::cos(shape.turn * kRadiansPerTurnStep);
        const auto reach = [&](int32_t along, int32_t across) {
            // Half the extent of the turned shape, and a pixel more for the truncation. The turn
            // stays within an eighth of a circle, so the cosine is positive and only the sine
            // needs abs().
            return truncateTo((along * cosine + across * std::abs(sine)) / 2) + 1;
        };
        const Box around =
            Box{centre.x, centre.x, centre.y, centre.y}.grown(reach(size.x, size.y), reach(size.y, size.x));
        const Box box = intersectionOf(around, m_page);
        for (int32_t y = box.ymin; y < box.ymax; ++y) {
            for (int32_t x = box.xmin; x < box.xmax; ++x) {
                // Turns the page's pixel back into the shape's own frame, with the corner at 0.
                // Going from page to shape leaves no holes in a turned shape.
                const double u = (x - centre.x) * cosine + (y - centre.y) * sine + size.x / 2.0;
                const double v = (y - centre.y) * cosine - (x - centre.x) * sine + size.y / 2.0;
                Colour& pixel = m_pixels[y * m_page.width() + x];
                // Tested before truncation, which would otherwise pull -0.5 to 0. A shape without
                // width or height paints nothing, so colourAt never divides by a zero size.
                if (u >= 0 && u < size.x && v >= 0 && v < size.y)
                    pixel = colourAt(shape, size, truncateTo(u), truncateTo(v)).value_or(pixel);
            }
        }
    }

    // Must stay before m_pixels, whose size is taken from it during construction.
    Box m_page;
    std::vector<Colour> m_pixels;
};

}  // namespace

Scene drawScene(std::span<const uint8_t> bytes)
{
    const auto setting = take<Setting>(bytes);
    Canvas canvas(setting);
    for (size_t shapes = 0; shapes < kMostShapes && !bytes.empty(); ++shapes)
        canvas.draw(take<Shape>(bytes));

    const int32_t bits = setting.isColour % 2 ? kColourBits : kGreyBits;
    const uint8_t yResolution = setting.yResolution ? setting.yResolution : setting.xResolution;
    Scene scene{.analysis = {}, .ground = setting.ground[0], .choice = setting.choice};
    const TessaryStatus status = TessaryInternalizeData(
        scene.analysis, bits, canvas.page().width(), canvas.page().height(), resolutionOf(setting.xResolution),
        resolutionOf(yResolution), canvas.samples(bits / kGreyBits, setting.grain));
    require(status == TESSARY_OK, "the picture loads");
    return scene;
}

void requireSoundRegions(const TessaryAnalysis& analysis)
{
    require(std::isfinite(analysis.m_Skew), "the page's skew is a number");
    for (const TessaryFullRegion& region : analysis.m_full_regions) {
        require(!region.box().empty() && analysis.page().contains(region.box()), "a region lies on the page");
        int64_t pixels = 0;
        for (const Run& run : region.m_runs) {
            require(region.box().contains({run.begin, run.end, run.y, run.y + 1}), "a region's box holds its runs");
            // Runs are half open: 3 to 7 is four pixels.
            pixels += run.end - run.begin;
        }
        require(pixels == region.m_size_in_pixels, "a region's size is that of its runs");
        const auto& [junk, text, photo, drawing, table] = region.m_stats;
        // A score that is not a number fails too, as its comparison is false.
        require(std::abs(junk + text + photo + drawing + table - 1) < 1e-6, "a region's scores add up to 1");
        require(std::isfinite(region.m_confidence + region.m_skew), "a region's confidence and skew are numbers");
    }
}

}  // namespace dravix::fuzz
