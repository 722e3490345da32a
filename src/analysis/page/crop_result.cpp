/*
 * A finder's rectangle is scaled from working pixels to scan pixels and then to 1/300 inch, after
 * which feeder scans of photos are trimmed or snapped to a known print size. The skew is corrected
 * for unequal resolutions, or dropped. Rounding the height is a separate step on a rectangle
 * already in bed units.
 */
#include "analysis/page/crop_result.h"

#include <cmath>

namespace dravix {
namespace {

constexpr double kWholeImageSlackInches = 0.025;
constexpr int kHeightMultiple = 4;

// What is trimmed from a fed sheet so that no backing shows, and where the photo feeder's window ends; in 1/300 inch.
constexpr int kSheetTrim = 15;
constexpr int kPrintSideTrim = 9;
constexpr int kPrintBottomTrim = 12;
constexpr int kWindowTop = 30;
constexpr int kWindowRight = 1260;
constexpr double kShortWindowInches = 5.7;

// A print of 3.5 x 5 inches.
constexpr int kFiveInchLength = 1500;
constexpr int kFiveInchWidest = 1044;
constexpr int kFiveInchWidth = 1041;
constexpr int kFiveInchLeft = 240;  // where it starts when the finder saw the whole window
constexpr int kWholeWindowLeft = 224;
constexpr int kWholeWindowRight = 1230;

// A print of 4 x 6 inches.
constexpr int kSixInchLength = 1800;

constexpr int kLengthTolerance = 90;

// The limits are exclusive: 1411 to 1589 pass for 1500, and 1711 to 1889 for 1800, so no print
// matches both lengths.
bool hasLength(const Trect& print, int length) { return std::abs(print.height() - length) < kLengthTolerance; }

void snapFiveInchWidth(Trect& print)
{
    // The right edge is the anchor except when the find spans the whole window. With right at
    // 1200, a left of 100 makes the print 1100 wide and moves left to 159; a left of 190 is narrow
    // enough and is just trimmed to 199.
    if (print.m_right > kWholeWindowRight && print.m_left < kWholeWindowLeft)
        print.m_left = kFiveInchLeft;
    else if (print.width() > kFiveInchWidest)
        print.m_left = print.m_right - kFiveInchWidth;
    else
        print.m_left += kPrintSideTrim;
}

// The photo feeder takes two sizes of print and puts each in a known place.
void snapPhotoSize(Trect& print, double windowInches)
{
    // Top and bottom are settled first, because the length tests below measure the height that
    // results.
    print.m_top = kWindowTop;
    print.m_right = std::min(print.m_right, kWindowRight);
    print.m_bottom -= kPrintBottomTrim;
    if (hasLength(print, kFiveInchLength))
        snapFiveInchWidth(print);
    // In a short window the bottom stops at 1530. The height is then far from 1800, so the
    // six-inch step does not apply.
    if (windowInches <= kShortWindowInches)
        print.m_bottom = std::min(print.m_bottom, kWindowTop + kFiveInchLength);
    if (hasLength(print, kSixInchLength)) {
        print.m_left += kPrintSideTrim;
        print.m_right -= kPrintSideTrim;
        print.m_bottom = std::min(print.m_bottom, kWindowTop + kSixInchLength);
    }
}

// The four values of a Trect run top, left, bottom, right, so down and across alternate.
Trect scaled(const Trect& rect, double across, double down)
{
    return {truncateTo(rect.m_top * down), truncateTo(rect.m_left * across), truncateTo(rect.m_bottom * down),
            truncateTo(rect.m_right * across)};
}

Trect boundsOf(const TimageFormat& format) { return {0, 0, format.m_height, format.m_width}; }

Trect inBedUnits(const Trect& pixels, const TimageFormat& format)
{
    const double units = kBedUnitsPerInch;
    return scaled(pixels, units / format.exactXResolution(), units / format.exactYResolution());
}

bool coversNearlyAll(const Trect& pixels, const TimageFormat& format)
{
    // The image shrunk by 0.025 inch a side must lie within the find. At 400 dpi a find may thus
    // miss each edge by 10 pixels and still count as the whole image.
    Trect core = boundsOf(format);
    core.inset(truncateTo(format.m_xResolution * kWholeImageSlackInches),
               truncateTo(format.m_yResolution * kWholeImageSlackInches));
    return core.liesWithin(pixels);
}

// The finders measure angles as if pixels were square.
double skewOnTheBed(double degrees, const TimageFormat& format)
{
    if (format.m_xResolution == format.m_yResolution)
        return degrees;
    const double slope = std::tan(degrees * kSkewPi * (1.0 / 180));
    return skewInDegrees(std::atan(slope * format.m_xResolution / format.m_yResolution));
}

}  // namespace

Trect CropConverter::imageRect() const { return inBedUnits(boundsOf(input), input); }

FoundPhoto CropConverter::convertCropResult(FoundPhoto found) const
{
    const Trect pixels = scaled(found.rect, geometry.columnStep, geometry.rowStep);
    Trect rect = coversNearlyAll(pixels, input) ? imageRect() : inBedUnits(pixels, input);

    if (scanType == kScanTypePhoto && scanner.hasPhotoWindow()) {
        // The cast keeps the fraction of an inch that the comparison with 5.7 needs.
        snapPhotoSize(rect, static_cast<double>(geometry.format.height) / geometry.format.resolution);
    } else if (scanType == kScanTypePhoto && scanner.hasTypeZeroFeeder()) {
        rect.m_right -= kSheetTrim;
        rect.m_bottom -= kSheetTrim;
    }
    // A scanner with a photo window gets no skew, whatever the scan type.
    return {rect, straightening && !scanner.hasPhotoWindow() ? skewOnTheBed(found.skew, input) : 0.0};
}

Trect CropConverter::withRoundedHeight(Trect crop) const
{
    const int remainder = crop.height() % kHeightMultiple;
    if (remainder == 0)
        return crop;
    crop.m_bottom += kHeightMultiple - remainder;
    // A height of 1001 needs 3 more rows. If that passes the end of the image by 2, the bottom
    // returns to the end and the top moves up by 2, but not above 0.
    if (const int excess = crop.m_bottom - imageRect().m_bottom; excess > 0) {
        crop.m_bottom -= excess;
        crop.m_top = std::max(crop.m_top - excess, 0);
    }
    return crop;
}

}  // namespace dravix
