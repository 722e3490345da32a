#include "finder/segmentation/bed_colour.h"

#include <cmath>
#include <numbers>

namespace dravix::zoning {

namespace {

constexpr double kBandInches = 1.5;
constexpr int32_t kBandsPerSmallImage = 4;
constexpr double kMarginInches = 0.0625;

constexpr int32_t kSmoothingHalfWidthBins = 8;
constexpr int32_t kPeakMarginBins = 8;
constexpr Interval kLightLidGreys{208, 232};  // a peak that starts and ends below these may be an object's

constexpr int32_t kHues = 360;
constexpr int32_t kWrappedHues = 48;  // repeated at the histogram's end, so that a peak can straddle 0 degrees
constexpr double kHueSmearInches = 0.2;

// The strip along the near end of an axis, without the margin that the edge of the glass spoils.
Interval nearStrip(int32_t size, int32_t resolution)
{
    int32_t depth = std::max(0, truncateTo(kBandInches * resolution));
    if (depth >= size)
        depth = size / kBandsPerSmallImage;
    const int32_t margin = std::max(0, truncateTo(kMarginInches * resolution));
    return {margin < depth ? margin : 0, depth};
}

// `values` holds a bin for every pixel of the page; only the pixels whose index passes `counts` are counted. The
// corners count twice.
template <typename Value, typename Counts>
Histogram TessaryBorderHistogramOf(const TessaryAnalysis& analysis, std::span<const Value> values, int32_t bins,
                                   Counts counts)
{
    const int32_t width = analysis.m_width;
    const int32_t height = analysis.m_height;
    const Interval rows = nearStrip(height, analysis.m_yresolution);
    const Interval columns = nearStrip(width, analysis.m_xresolution);
    Histogram histogram(bins);
    for (const Box& strip :
         {Box{0, width, rows.begin, rows.end}, Box{0, width, height - rows.end, height - rows.begin},
          Box{columns.begin, columns.end, 0, height}, Box{width - columns.end, width - columns.begin, 0, height}}) {
        for (int32_t y = strip.ymin; y < strip.ymax; ++y) {
            const size_t begin = static_cast<size_t>(y) * width + strip.xmin;
            for (size_t i = begin; i < begin + strip.width(); ++i) {
                if (counts(i))
                    ++histogram[values[i]];
            }
        }
    }
    return histogram;
}

constexpr auto kEveryPixel = [](size_t) { return true; };

Interval measureBedPeak(TessaryAnalysis& analysis)
{
    const Histogram greys = TessaryMovingAverageInt(TessaryBorderHistogram(analysis), kSmoothingHalfWidthBins);
    const Interval peak = TessaryFindHistogramPeak(greys, {0, kGreyLevels}).bins;
    if (peak.begin >= kLightLidGreys.begin || peak.end >= kLightLidGreys.end)
        return peak;
    const auto peakEnd = greys.begin() + peak.end;
    const bool lighterIsHigher =
        *std::max_element(greys.begin() + peak.begin, peakEnd) < *std::max_element(peakEnd, greys.end());
    return lighterIsHigher ? TessaryFindHistogramPeak(greys, {peak.end - kPeakMarginBins, kGreyLevels}).bins : peak;
}

std::vector<uint16_t> hueMapOf(const ChannelPlanes& planes)
{
    const std::array channels{planes[0].pixels(), planes[1].pixels(), planes[2].pixels()};
    std::vector<uint16_t> hues(channels[0].size());
    for (size_t i = 0; i < hues.size(); ++i)
        hues[i] = static_cast<uint16_t>(hueOf(channels[0][i], channels[1][i], channels[2][i]));
    return hues;
}

// Photos that lie over most of the band would lend the bed their hue, so only the band's pixels of the bed's grey
// count. When there are none, the grey tells nothing, and the whole band counts.
Histogram bandHuesOf(const TessaryAnalysis& analysis, std::span<const uint16_t> hues, BedGreys bed)
{
    const std::span<const uint8_t> greys = analysis.m_gray.pixels();
    const auto isBedGrey = [&](size_t i) { return greys[i] >= bed.darkest && greys[i] <= bed.lightest; };
    Histogram band = TessaryBorderHistogramOf(analysis, hues, kHues + kWrappedHues, isBedGrey);
    if (std::ranges::all_of(band, [](int32_t count) { return count == 0; }))
        band = TessaryBorderHistogramOf(analysis, hues, kHues + kWrappedHues, kEveryPixel);
    return band;
}

Mask markBedHues(const TessaryAnalysis& analysis, BedGreys bed)
{
    const std::vector<uint16_t> hues = hueMapOf(analysis.m_planes);
    Histogram band = bandHuesOf(analysis, hues, bed);
    std::copy_n(band.begin(), kWrappedHues, band.begin() + kHues);
    band = TessaryMovingAverageInt(band, kSmoothingHalfWidthBins);
    const Interval peak = TessaryFindHistogramPeak(band, {0, kHues + kWrappedHues}).bins;

    std::array<uint8_t, kHues> codeOfHue{};
    for (int32_t hue = peak.begin - kPeakMarginBins; hue < peak.end + kPeakMarginBins; ++hue)
        codeOfHue[(hue + kHues) % kHues] = kForeground;
    Mask mask(analysis.page());
    std::ranges::transform(hues, mask.pixels().begin(), [&](uint16_t hue) { return codeOfHue[hue]; });
    TessarySmear(mask, hueSmearLength(analysis), hueSmearLength(analysis));
    return mask;
}

}  // namespace

const Histogram& TessaryBorderHistogram(TessaryAnalysis& analysis)
{
    if (analysis.m_border_histogram.empty())
        analysis.m_border_histogram =
            TessaryBorderHistogramOf<uint8_t>(analysis, analysis.m_gray.pixels(), kGreyLevels, kEveryPixel);
    return analysis.m_border_histogram;
}

BedGreys bedGreysOf(TessaryAnalysis& analysis)
{
    const bool given = analysis.m_bg_peak_low != 0 && analysis.m_bg_peak_high != 0;
    const Interval peak = given ? Interval{analysis.m_bg_peak_low, analysis.m_bg_peak_high} : measureBedPeak(analysis);
    return {saturateTo(int64_t{peak.begin} - kPeakMarginBins), saturateTo(int64_t{peak.end} + kPeakMarginBins)};
}

int32_t hueOf(int32_t first, int32_t second, int32_t third)
{
    // The saturation, 1 - 3 min / sum, is no more than a fifth.
    if (15 * std::min({first, second, third}) >= 4 * (first + second + third))
        return 0;
    const double degrees =
        std::atan2(std::numbers::sqrt3 * (second - third), 2 * first - second - third) * 180 / std::numbers::pi;
    return std::min(roundHalfUp(degrees < 0 ? degrees + kHues : degrees), kHues - 1);
}

int32_t hueSmearLength(const TessaryAnalysis& analysis) { return analysis.pixelsIn(kHueSmearInches); }

Mask markWhatIsNotBed(const TessaryAnalysis& analysis, BedGreys bed)
{
    Mask mask = maskWhere(analysis.m_gray, [=](int32_t grey) { return (grey < bed.darkest) | (grey > bed.lightest); });
    if (analysis.m_is_colour)
        paintThrough(mask, markBedHues(analysis, bed), kBackground, kForeground);
    return mask;
}

}  // namespace dravix::zoning
