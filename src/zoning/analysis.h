// The context of one analysis: a page image, its masks and the regions found on it. Load a page with
// TessaryInternalizeData, run the page zoning or the scanbed finder on it, and read m_full_regions.
//
// Only those entry points report a failed allocation or step as a status; the steps behind them let std::bad_alloc and
// TessaryStepFailure fly.
#pragma once

#include <array>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

#include "zoning/region.h"
#include "zoning/round.h"

namespace dravix::zoning {

enum TessaryStatus : int32_t {
    TESSARY_OK = 0,
    TESSARY_ERR_MEMORY = -1,             // an allocation or a step failed
    TESSARY_ERR_NO_OBJECT = -2,          // the image is empty
    TESSARY_ERR_BAD_IMAGE = -3,          // its mean resolution is below 1
    TESSARY_ERR_BAD_WINDOW = -4,         // a region's colours cannot be clustered
    TESSARY_ERR_TOO_MANY_CLUSTERS = -5,  // a region has more colours than any drawing
};

inline constexpr int32_t kGreyBits = 8;
inline constexpr int32_t kColourBits = 24;

// The three samples of a colour page, in its caller's order; all empty for a grey page.
using ChannelPlanes = std::array<Plane, 3>;

enum class TextOrientation : int32_t { kHorizontal = 0, kVertical = 90 };

struct TessaryAnalysis {
    Box page() const { return {0, m_width, 0, m_height}; }
    bool isLoaded() const { return !m_gray.empty(); }

    // Lengths and areas at the mean resolution.
    int32_t pixelsIn(double inches) const { return TessaryRound(inches * m_resolution); }
    int32_t pixelsInArea(double squareInches) const { return TessaryRound(squareInches * pixelsPerSquareInch()); }
    double squareInchesOf(double pixels) const { return m_resolution > 0 ? pixels / pixelsPerSquareInch() : 0; }
    double pixelsPerSquareInch() const { return static_cast<double>(m_resolution) * m_resolution; }

    TessaryStatus m_status = TESSARY_OK;  // of the entry point that ran last

    // The page.
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bits_per_pixel = 0;
    bool m_is_colour = false;
    int32_t m_xresolution = 0;  // dots per inch
    int32_t m_yresolution = 0;
    int32_t m_resolution = 0;  // their mean, rounded up
    Plane m_gray;
    ChannelPlanes m_planes;

    // What the steps derive from it; histograms and masks are empty until one of them makes them.
    Histogram m_gray_histogram;
    uint8_t m_threshold = 0;  // greys below it are ink
    Mask m_binary;
    Mask m_work;  // a copy of m_binary to smear, mark and erase
    int32_t m_smear_x = 0;
    int32_t m_smear_y = 0;
    double m_Skew = 0;  // radians, positive when the content is turned clockwise
    TextOrientation m_text_orientation = TextOrientation::kHorizontal;
    std::vector<TessaryRegion> m_regions;
    std::vector<TessaryFullRegion> m_full_regions;

    // The scanbed finder's own.
    Histogram m_border_histogram;
    Mask m_saved_mask;
    int32_t m_rectangle_candidate_count = 1;
    int32_t m_bg_peak_low = 0;  // grey bounds of the bed; 0 when not given
    int32_t m_bg_peak_high = 0;
};

// A step that was handed a shape it cannot work with. The entry point fails as it does for a failed allocation, and
// what the steps built so far stays in the context.
struct TessaryStepFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs the body of an entry point and leaves its status, or that of a failed allocation or step, in the context.
template <std::invocable Body>
TessaryStatus runEntryPoint(TessaryAnalysis& analysis, Body body)
{
    try {
        analysis.m_status = body();
    } catch (const std::bad_alloc&) {
        analysis.m_status = TESSARY_ERR_MEMORY;
    } catch (const TessaryStepFailure&) {
        analysis.m_status = TESSARY_ERR_MEMORY;
    }
    return analysis.m_status;
}

// Copies a page of 8 or 24 bits a pixel, top row first and without padding, and forgets all about the one before. Other
// depths change nothing. An empty image or too little data leaves the context empty.
TessaryStatus TessaryInternalizeData(TessaryAnalysis& analysis, int32_t bits, int32_t width, int32_t height,
                                     int32_t xResolution, int32_t yResolution, std::span<const uint8_t> data);

}  // namespace dravix::zoning
