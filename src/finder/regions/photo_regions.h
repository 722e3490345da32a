// The final regions that the finder reports. Each is a solid photo with a confidence and a skew.
#pragma once

#include <ranges>

#include "zoning/analysis.h"

namespace dravix::zoning {

// Of an object that stood out so clearly that it had no rivals.
inline constexpr double kTakenOverConfidence = 1000;

inline constexpr Scores kPhotoScores{.photo = 1};

// Makes the region a photo of that shape and clears its marks; its skew stays. False, and no change, when the polygon
// covers no row of the page.
bool TessarySetFullRegionPolygon(const TessaryAnalysis& analysis, TessaryFullRegion& region, Polygon polygon,
                                 double confidence);

// The same for the part of a box that lies on the page, without skew. The box may be inverted.
bool TessarySetRectangleRegion(const TessaryAnalysis& analysis, TessaryFullRegion& region, const Box& box,
                               double confidence);

// Both append to m_full_regions and return the new region, or null for a shape that covers nothing: no page, a box that
// misses it, or a polygon of fewer than 4 vertices. A polygon whose outline crosses no row of the page is a fault of
// the step that made it: its record is appended all the same, a photo with the vertices, confidence and skew but no
// runs, and TessaryStepFailure is thrown.
TessaryFullRegion* TessaryAddPolygonRegion(TessaryAnalysis& analysis, Polygon polygon, double confidence, double skew);
TessaryFullRegion* TessaryAddRectangleRegion(TessaryAnalysis& analysis, const Box& box, double confidence);

// Makes that shape the only final region, tested for colour and without confidence or skew.
void TessarySingleFullRegionFromRegion(TessaryAnalysis& analysis, Polygon polygon);

// The box around all of them; there must be one.
template <std::ranges::forward_range Regions>
Box unionBoxOf(Regions&& regions)
{
    Box box = (*regions.begin()).box();
    for (const TessaryRegion& region : regions)
        box = unionOf(box, region.box());
    return box;
}

// How many sides of the box lie on the page's border.
constexpr int32_t TessaryBorderSideCount(const Box& box, const Box& page)
{
    return (box.xmin == page.xmin) + (box.xmax == page.xmax) + (box.ymin == page.ymin) + (box.ymax == page.ymax);
}

// Of two regions that share pixels the smaller is removed, or the later of equals. Returns the number of pixels that
// were lost with them, not counting those shared with the winner.
int64_t removeOverlapLosers(std::vector<TessaryFullRegion>& regions);

}  // namespace dravix::zoning
