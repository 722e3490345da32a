/*
 * Lightens the background inside a bed's photo windows, in place, as the strips go by. setRegions
 * picks the windows, rescale turns them into pixels and resets the counters, and processLines
 * finds the stretch of each row that crosses a window and brings its background close to a white
 * measured in the same line. The row number and the counts of misses and big-window rows carry
 * over from strip to strip, so rescale must come first, and then the rows in order, once each.
 */
#include "analysis/page/photo_layout.h"

#include <array>

#include "analysis/page/working_image.h"
#include "analysis/page/ycc.h"

namespace dravix {
namespace {

// In 1/300 inch.
constexpr int kBedWidth = 2550;
constexpr int kBedHeight = 3507;
constexpr int kBigWindowSide = 200;
constexpr int kEdgeDistance = 96;
constexpr int kTopDistance = 300;

constexpr size_t kMostWindows = 6;

// Levels are those of a sample's high byte.
constexpr int kReferencePixels = 4;
constexpr int kLeastColorWhite = 222;
constexpr int kLeastGreyWhite = 223;
constexpr int kGreyLimit = 200;
constexpr LevelRange kGreyChroma{121, 135};
constexpr LevelRange kCreamBlueChroma{105, 121};
constexpr LevelRange kCreamRedChroma{129, 145};

// Something covers the window when its first rows have more misses than this, and as many dark pixels lie beside it.
constexpr int kFirstRows = 5;
constexpr int kMostMisses = 8;
constexpr int kMostDarkPixelsBeside = 8;

// The bed's right edge is spared once the approach to it has turned out to be background.
constexpr int kEdgeApproachPixels = 24;
constexpr int kEnoughOnApproach = 19;

using Samples = std::array<int, kRgbChannels>;

// The result is fifteen parts white and one part sample, so a trace of the original stays: 44000
// against a white of 60000 becomes 59000.
constexpr uint16_t lighten(uint16_t sample, int white) { return static_cast<uint16_t>((15 * white + sample) / 16); }

Rgb8 highBytesAt(std::span<const uint16_t> line, int x)
{
    const uint16_t* pixel = &line[static_cast<size_t>(x) * kRgbChannels];
    return {pixel[0] >> 8, pixel[1] >> 8, pixel[2] >> 8};
}

Samples referenceAt(std::span<const uint16_t> line, int x, size_t channels)
{
    Samples means{};
    for (size_t channel = 0; channel < channels; ++channel) {
        for (int i = x; i < x + kReferencePixels; ++i)
            means[channel] += line[i * channels + channel];
        means[channel] /= kReferencePixels;
    }
    return means;
}

// The darkest channel decides, so a tinted group fails: high bytes of 230, 228 and 221 are not
// white.
bool isWhite(const Samples& reference) { return std::ranges::min(reference) >> 8 >= kLeastColorWhite; }

bool isBackground(const Rgb8& color, bool anyGreyGoes, bool inBigWindow)
{
    const int blue = color.blueChroma();
    const int red = color.redChroma();
    // A neutral colour is settled here and does not go on to the cream test. With neither flag
    // set, a grey of luminance 190 is kept as picture and one of 210 is background.
    if (kGreyChroma.contains(blue) && kGreyChroma.contains(red))
        return anyGreyGoes || inBigWindow || color.luminance() > kGreyLimit;
    return inBigWindow && kCreamBlueChroma.contains(blue) && kCreamRedChroma.contains(red);
}

int darkPixelsBefore(std::span<const uint16_t> line, int end)
{
    int count = 0;
    for (int x = 0; x < end; ++x)
        count += highBytesAt(line, x).luminance() < kLeastColorWhite;
    return count;
}

void cleanGreyStretch(std::span<uint16_t> stretch)
{
    // The first four samples serve as the reference and stay as they are. If they are white
    // enough, the rest is lightened without a test of each sample.
    const int white = referenceAt(stretch, 0, 1)[0];
    if (white >> 8 < kLeastGreyWhite)
        return;
    for (uint16_t& sample : stretch.subspan(kReferencePixels))
        sample = lighten(sample, white);
}

}  // namespace

bool TpagePhotoLayout::setRegions(std::span<const TbedRegion> regions)
{
    m_windows.clear();
    for (const TbedRegion& region : regions) {
        // Windows beyond the sixth are dropped, in the order in which the regions are given.
        if (region.flags & TbedRegion::kPhotoWindow && m_windows.size() < kMostWindows)
            m_windows.push_back({region, {}});
    }
    return !m_windows.empty();
}

void TpagePhotoLayout::rescale(const TimageFormat& format)
{
    // The image is taken to span the whole bed, so at a width of 1275 pixels 300 units become 150
    // columns. The product is formed in 64 bits before the division.
    const auto columns = [&](int64_t units) { return units * format.m_width / kBedWidth; };
    const auto rows = [&](int64_t units) { return units * format.m_height / kBedHeight; };
    for (Window& window : m_windows) {
        const TbedRegion& region = window.region;
        // A region includes its last unit, hence the 1; the pixel box made from it excludes its
        // right and bottom edge.
        const int64_t width = int64_t{region.right} - region.left + 1;
        const int64_t height = int64_t{region.bottom} - region.top + 1;
        window.big = width > kBigWindowSide && height > kBigWindowSide;
        window.pixels = {saturateTo(rows(region.top)), saturateTo(columns(region.left)),
                         saturateTo(rows(region.top) + rows(height)),
                         saturateTo(columns(region.left) + columns(width))};
        // The clipping keeps the stretches that processLines cuts out inside the line.
        window.pixels.intersect({0, 0, format.m_height, format.m_width});
    }
    m_width = format.m_width;
    m_edgeDistance = saturateTo(columns(kEdgeDistance));
    m_anyGreyGoes = rows(kTopDistance) > 0;
    m_row = m_bigWindowRows = 0;
    m_misses = 0;
}

TpagePhotoLayout::Crossing TpagePhotoLayout::crossingAt(int row) const
{
    Crossing crossing;
    for (const auto& [region, pixels, big] : m_windows) {
        if (!pixels.isEmpty() && row >= pixels.m_top && row < pixels.m_bottom) {
            // Windows side by side merge into one stretch, gap included: 100 to 400 and 600 to 900
            // give 100 to 900, and one big window makes it all big.
            crossing = {std::min(crossing.begin, pixels.m_left), std::max(crossing.end, pixels.m_right),
                        crossing.big || big};
        }
    }
    return crossing;
}

void TpagePhotoLayout::processLines(TstripBuf& strip, int lines)
{
    for (int y = 0; y < lines; ++y) {
        const Crossing crossing = crossingAt(m_row++);
        // The count is already 1 on the first row of a big window, so cleanColorLine adds up
        // misses there on rows 1 to 4.
        m_bigWindowRows = crossing.big ? m_bigWindowRows + 1 : 0;
        if (!crossing.big)
            m_misses = 0;
        // A stretch must have room for one reference group, which both cleaning functions read
        // unchecked.
        if (crossing.end - kReferencePixels < crossing.begin)
            continue;
        if (strip.format().m_channels == 1)
            cleanGreyStretch(strip.lineSamples(y).subspan(crossing.begin, crossing.end - crossing.begin));
        else
            cleanColorLine(strip.lineSamples(y), crossing);
    }
}

void TpagePhotoLayout::cleanColorLine(std::span<uint16_t> line, const Crossing& crossing)
{
    if (m_misses > kMostMisses && darkPixelsBefore(line, crossing.begin) > kMostDarkPixelsBeside)
        return;

    int x = crossing.begin;
    // The search goes in groups of four and gives up before a group would cross the end: from 100
    // to 110 it tries 100 and 104. Pixels before the white group are neither lightened nor counted
    // as misses.
    while (!isWhite(referenceAt(line, x, kRgbChannels))) {
        x += kReferencePixels;
        if (x > crossing.end - kReferencePixels)
            return;
    }
    const Samples white = referenceAt(line, x, kRgbChannels);

    const int edge = m_width - m_edgeDistance;
    for (int onApproach = 0; x < crossing.end; ++x) {
        // At a width of 2550 the edge is column 2454. Once 19 pixels from column 2431 on have been
        // lightened, the columns after 2454 are left alone, and they count as misses like picture
        // pixels.
        const bool spared = x > edge && onApproach >= kEnoughOnApproach;
        if (spared || !isBackground(highBytesAt(line, x), m_anyGreyGoes, crossing.big)) {
            m_misses += m_bigWindowRows < kFirstRows;
            continue;
        }
        uint16_t* pixel = &line[static_cast<size_t>(x) * kRgbChannels];
        std::transform(pixel, pixel + kRgbChannels, white.begin(), pixel, lighten);
        onApproach += x > edge - kEdgeApproachPixels;
    }
}

}  // namespace dravix
