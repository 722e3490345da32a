/*
 * Gives regions the shape and marks of a photo, and settles overlaps between them. Boxes are
 * clipped to the page and then take the same path as polygons. The setters build the new photo
 * aside and move it in only once its polygon is accepted, whereas adding a polygon appends the
 * record first and shapes it in place.
 */
#include "finder/regions/photo_regions.h"

#include "zoning/result/region_colour.h"

namespace dravix::zoning {

namespace {

// The shortest closed polygon that can enclose anything: three corners and the first again.
constexpr size_t kLeastPolygonVertices = 4;

TessaryFullRegion photoWith(double confidence, double skew)
{
    TessaryFullRegion photo;
    photo.m_solid = true;
    photo.m_stats = kPhotoScores;
    photo.m_type = TESSARY_PHOTO;
    photo.m_confidence = confidence;
    photo.m_skew = skew;
    return photo;
}

}  // namespace

bool TessarySetFullRegionPolygon(const TessaryAnalysis& analysis, TessaryFullRegion& region, Polygon polygon,
                                 double confidence)
{
    TessaryFullRegion photo = photoWith(confidence, region.m_skew);
    if (!photo.setPolygon(std::move(polygon), analysis.page()))
        return false;
    region = std::move(photo);
    return true;
}

bool TessarySetRectangleRegion(const TessaryAnalysis& analysis, TessaryFullRegion& region, const Box& box,
                               double confidence)
{
    // The detour through a polygon's bounding box puts inverted sides in order: xmin 80 and xmax
    // 20 become 20 to 80.
    const Box onPage = intersectionOf(TessaryPolygonBBox(rectangleOf(box)), analysis.page());
    if (onPage.empty())
        return false;
    // Set before the call, which carries the region's skew over into the new photo.
    region.m_skew = 0;
    return TessarySetFullRegionPolygon(analysis, region, rectangleOf(onPage), confidence);
}

TessaryFullRegion* TessaryAddPolygonRegion(TessaryAnalysis& analysis, Polygon polygon, double confidence, double skew)
{
    if (analysis.page().empty() || polygon.size() < kLeastPolygonVertices)
        return nullptr;
    // Appending may move the whole vector, so pointers returned by earlier calls do not outlast
    // this one.
    TessaryFullRegion& region = analysis.m_full_regions.emplace_back(photoWith(confidence, skew));
    region.m_vertices = polygon;
    if (!region.setPolygon(std::move(polygon), analysis.page()))
        throw TessaryStepFailure("a final region's polygon crosses no row of the page");
    return &region;
}

TessaryFullRegion* TessaryAddRectangleRegion(TessaryAnalysis& analysis, const Box& box, double confidence)
{
    TessaryFullRegion region;
    if (!TessarySetRectangleRegion(analysis, region, box, confidence))
        return nullptr;
    return &analysis.m_full_regions.emplace_back(std::move(region));
}

void TessarySingleFullRegionFromRegion(TessaryAnalysis& analysis, Polygon polygon)
{
    // The polygon is held by value, so it survives the clearing. If it is then refused, the list
    // stays empty.
    analysis.m_full_regions.clear();
    TessaryAddPolygonRegion(analysis, std::move(polygon), 0, 0);
    TessaryTestColour(analysis);
}

int64_t removeOverlapLosers(std::vector<TessaryFullRegion>& regions)
{
    int64_t lost = 0;
    std::vector<bool> removed(regions.size());
    for (size_t i = 0; i < regions.size(); ++i) {
        // Stops as soon as region i has lost, so a loser removes nothing further; what it removed
        // earlier stays removed. If a region of 100 pixels shares 10 with one of 200, it goes and
        // adds 90 to the loss.
        for (size_t j = i + 1; j < regions.size() && !removed[i]; ++j) {
            const int32_t shared = removed[j] ? 0 : sharedPixels(regions[i], regions[j]);
            if (shared == 0)
                continue;
            const size_t loser = regions[i].m_size_in_pixels < regions[j].m_size_in_pixels ? i : j;
            removed[loser] = true;
            lost += regions[loser].m_size_in_pixels - shared;
        }
    }
    removeFlagged(regions, removed);
    return lost;
}

}  // namespace dravix::zoning
