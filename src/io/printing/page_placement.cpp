/*
 * Works out how an image lies on a printed page, as a ratio of image pixels to device pixels and
 * an origin. True size takes the two resolutions as the ratio. Fitting takes the whole image
 * against the largest rectangle of its shape that the page holds, and a percentage takes the whole
 * page against the image pixels that would span it.
 */
#include "io/printing/page_placement.h"

#include "platform/numeric.h"

namespace dravix {
namespace {

using platform::Extent;
using platform::PageMapping;
using platform::PageMetrics;

constexpr int32_t kLowestPercent = 25;
constexpr int32_t kHighestPercent = 400;
constexpr double kPerPercent = 0.01;

// In device pixels.
Extent trueSize(const TimageFormat& image, const PageMetrics& page)
{
    // An image 2550 pixels wide at 300 dots per inch covers 5100 pixels of a device with 600. The
    // image's resolutions must not be 0.
    return {roundHalfUp(static_cast<double>(image.m_width) * page.dpi.x / image.m_xResolution),
            roundHalfUp(static_cast<double>(image.m_height) * page.dpi.y / image.m_yResolution)};
}

// How many image pixels would span the whole page in one direction.
int32_t pixelsAcrossPage(int32_t pixels, int32_t resolution, int32_t scalePercent, double pageInches, int32_t percent)
{
    // A scale of 0 or less counts as full scale.
    const int32_t scale = scalePercent > 0 ? scalePercent : TimageFormat::kFullScalePercent;
    // At a scale of 100, 1700 pixels at 200 per inch are 8.5 inches; at 200 they are half of that.
    const auto itemInches = static_cast<float>(pixels / (scale * kPerPercent * resolution));
    // On a page 8.5 inches wide, those 8.5 inches at 50 percent give 3400 pixels across, so the
    // image fills half of it. At least 1 is returned, so the ratio never has a 0 in it.
    return std::max(truncateTo(pixels * pageInches / (percent * kPerPercent * itemInches)), 1);
}

}  // namespace

PageMapping placeAtTrueSize(const TimageFormat& image, const PageMetrics& page)
{
    const Extent size = trueSize(image, page);
    // Centred on the page; in a direction where the image is larger than the page, it starts at
    // the edge instead of before it.
    return {.imagePixels = {image.m_xResolution, image.m_yResolution},
            .devicePixels = page.dpi,
            .origin = {std::max((page.size.x - size.x) / 2, 0), std::max((page.size.y - size.y) / 2, 0)}};
}

PageMapping placeToFit(const TimageFormat& image, const PageMetrics& page)
{
    const Extent size = trueSize(image, page);
    // An image that fits is not enlarged.
    if (size.x <= page.size.x && size.y <= page.size.y)
        return placeAtTrueSize(image, page);

    // Comparing the products compares the two shapes without a division, in 64 bits because they
    // can exceed 32. For 6000 by 6000 on a page of 4800 by 6000, 28.8 million is less than 36
    // million, so the width is the limit and the height becomes 28.8 million / 6000 = 4800.
    const int64_t heightByPageWidth = int64_t{size.y} * page.size.x;
    const int64_t widthByPageHeight = int64_t{size.x} * page.size.y;
    Extent fitted = page.size;
    if (heightByPageWidth < widthByPageHeight)
        fitted.y = std::max(saturateTo(heightByPageWidth / size.x), 1);
    else
        fitted.x = std::max(saturateTo(widthByPageHeight / size.y), 1);
    return {.imagePixels = {image.m_width, image.m_height}, .devicePixels = fitted, .origin = {}};
}

PageMapping placeAtPercent(const TimageFormat& image, const PageMetrics& page, double percent)
{
    // Rounded to a whole percent and then limited: 12.4 becomes 25, and 1000 becomes 400.
    const int32_t whole = std::clamp(roundHalfUp(percent), kLowestPercent, kHighestPercent);
    const double inchesAcross = static_cast<double>(page.size.x) / page.dpi.x;
    const double inchesDown = static_cast<double>(page.size.y) / page.dpi.y;
    return {.imagePixels = {pixelsAcrossPage(image.m_width, image.m_xResolution, image.m_xScale, inchesAcross, whole),
                            pixelsAcrossPage(image.m_height, image.m_yResolution, image.m_yScale, inchesDown, whole)},
            .devicePixels = page.size,
            .origin = {}};
}

}  // namespace dravix
