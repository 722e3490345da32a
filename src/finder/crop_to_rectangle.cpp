// The finder tries its ways in the order of their certainty: objects that stand out from the bed, objects of one size,
// a document against the border, and last the search for rectangles among the edges.
#include <numeric>

#include "finder/bed_finder.h"
#include "finder/overlaps/resolution.h"
#include "finder/regions/photo_regions.h"
#include "finder/regions/reshape.h"
#include "finder/search/document_box.h"
#include "finder/search/edges.h"
#include "finder/search/rectangle_search.h"
#include "finder/segmentation/background.h"
#include "finder/segmentation/ink.h"
#include "finder/skew/object_skew.h"
#include "zoning/result/region_colour.h"
#include "zoning/segmentation/border_runs.h"
#include "zoning/segmentation/segment.h"
#include "zoning/segmentation/threshold.h"
#include "zoning/toolkit/angle_histogram.h"
#include "zoning/toolkit/contour.h"

namespace dravix::zoning {

namespace {

// At 75 dpi this is 0.0032 * 75 * 75, or about 18 pixels.
constexpr double kSpeckSquareInches = 0.0032;
constexpr double kLeastUniformSizePixels = 16.6359375;
constexpr double kLargeRegionInches = 0.5;
constexpr ptrdiff_t kManySmallRegions = 260;
constexpr size_t kTooManyToPrune = 50;

bool haveUniformSizes(const std::vector<TessaryRegion>& regions)
{
    // minmax must not be called on an empty range.
    if (regions.empty())
        return false;
    const auto [smallest, largest] =
        std::ranges::minmax(regions | std::views::transform(&TessaryRegion::m_size_in_pixels));
    const int32_t middle = std::midpoint(largest, smallest);  // rounded up
    // Sizes of 20 and 41 pass: 41 / 2 is 20 in whole numbers, and the middle is 31. As the middle
    // is whole, it has to reach 17.
    return smallest >= largest / 2 && middle >= kLeastUniformSizePixels;
}

// Large regions are flagged as solid.
void TessaryFlagLargeRegions(TessaryAnalysis& analysis)
{
    for (TessaryRegion& region : analysis.m_regions) {
        region.m_solid = region.box().width() > TessaryRound(kLargeRegionInches * analysis.m_xresolution) ||
                         region.box().height() > TessaryRound(kLargeRegionInches * analysis.m_yresolution);
    }
}

// The more confident of the two, and more confident still when they agree.
SkewEstimate combined(const SkewEstimate& ofMarks, const SkewEstimate& ofEdges)
{
    // The skew is taken from one estimate and never averaged; on a tie the marks win. Confidences
    // of 0.6 and 0.5 that agree give 1 - 0.4 * 0.5 = 0.8, which stays within 0 to 1 as long as
    // both inputs do.
    SkewEstimate best = ofMarks.confidence < ofEdges.confidence ? ofEdges : ofMarks;
    if (isLevel(ofMarks.skew - ofEdges.skew))
        best.confidence = 1 - (1 - ofMarks.confidence) * (1 - ofEdges.confidence);
    return best;
}

// One run of the finder.
class BedSearch {
public:
    BedSearch(TessaryAnalysis& analysis, double& confidence) : m_analysis(analysis), m_confidence(confidence) {}

    void run();

private:
    // The ink of a dark or tinted bed says little, so its edges and some extra smearing must help.
    bool thresholdIsLow() const { return m_analysis.m_threshold < kDefaultThreshold; }

    void findInk();
    bool traceInk();
    void takeOver(const std::vector<TessaryFullRegion>& objects);
    void reportSkew(const SkewEstimate& estimate);
    void searchWholeBed();
    Mask findEdges();
    bool takeDocumentBox(const Mask& edges);
    void searchRectangles(const Mask& edges, const std::optional<SkewEstimate>& skewOfMarks);
    void saveUnclaimedInk();

    TessaryAnalysis& m_analysis;
    double& m_confidence;
    Mask m_borderShadows;  // the ink that was cleared along the border
    int32_t m_smearLength = 0;
    Segmentation m_segmentation;
};

// There are three ways out. Objects that the segmentation is sure of are taken over as they are;
// ink within a restricting mask is squared up object by object if the sizes are alike; all else
// goes to searchWholeBed. Only the last way reports a skew and a confidence for the whole image.
void BedSearch::run()
{
    findInk();
    m_segmentation = TessarySegmentFromBackground(m_analysis);
    if (m_segmentation.mode == SegmentationMode::kResult)
        return takeOver(m_segmentation.objects);

    const bool restricted = m_segmentation.mode == SegmentationMode::kRestriction;
    if (restricted)
        intersect(m_analysis.m_work, m_segmentation.mask);
    std::vector<TessaryRegion>& regions = m_analysis.m_regions;
    // traceInk stands first because it has to run in every mode: it also fills the working regions
    // that searchWholeBed reads.
    if (traceInk() && restricted) {
        // Specks go before the sizes are compared, as a single one would make them uneven.
        removeSmallerThan(regions, m_analysis.pixelsInArea(kSpeckSquareInches));
        if (haveUniformSizes(regions)) {
            const std::vector<TessaryFullRegion> objects = squareUpEach(m_analysis, std::move(regions));
            // The regions were given away by the move, so they are filled again, now with the
            // squared objects.
            regions.assign(objects.begin(), objects.end());
            return takeOver(objects);
        }
    }
    searchWholeBed();
}

void BedSearch::findInk()
{
    TessaryComputeThreshold(m_analysis);
    m_analysis.m_threshold = TessaryAdjustThresholdToValley(TessaryGrayHistogram(m_analysis), m_analysis.m_threshold);
    TessaryBinarize(m_analysis);

    Mask& ink = m_analysis.m_work;
    // The shadows are the ink before the border runs are erased, less the ink after it. The copy
    // must therefore precede the erasing, and the subtraction must precede the smearing, which
    // changes the ink once more.
    m_borderShadows = ink;
    TessaryEraseBorderRuns(m_analysis, ink);
    subtract(m_borderShadows, ink);

    m_smearLength = TessaryChooseSmearLengths(m_analysis, ink);
    TessarySmear(ink, m_smearLength, m_smearLength);
}

// Without any ink, the working regions stay those of the segmentation.
bool BedSearch::traceInk()
{
    std::vector<TessaryRegion> regions = traceObjects(m_analysis.m_work);
    if (regions.empty())
        return false;
    // The result is true even if no region outlasts the dust removal. haveUniformSizes then
    // refuses the empty list, and searchWholeBed adds no region.
    removeDust(m_analysis, regions);
    m_analysis.m_regions = std::move(regions);
    return true;
}

void BedSearch::takeOver(const std::vector<TessaryFullRegion>& objects)
{
    // Each object brings its own skew, so m_confidence keeps the value that the caller had in it.
    for (const TessaryFullRegion& object : objects)
        TessaryAddPolygonRegion(m_analysis, object.m_vertices, kTakenOverConfidence, object.m_skew);
    TessaryTestColour(m_analysis);
}

void BedSearch::reportSkew(const SkewEstimate& estimate)
{
    m_analysis.m_Skew = estimate.skew;
    m_confidence = estimate.confidence;
}

void BedSearch::searchWholeBed()
{
    // The count below and searchRectangles both rely on these flags.
    TessaryFlagLargeRegions(m_analysis);
    const std::vector<TessaryRegion>& regions = m_analysis.m_regions;
    const ptrdiff_t smallRegions = std::ranges::count(regions, false, &TessaryRegion::m_solid);
    std::optional<SkewEstimate> skewOfMarks;
    if (smallRegions >= kManySmallRegions)
        skewOfMarks = TessarySkewFromSmallRegions(regions);
    // Reported before the ways part, so that a document box or a bed of small marks also leaves a
    // value: that of the marks, or the default when there are too few of them. searchRectangles
    // replaces it.
    reportSkew(skewOfMarks.value_or(SkewEstimate{}));

    if (smallRegions < std::ssize(regions)) {
        const Mask edges = findEdges();
        // An accepted box skips saveUnclaimedInk, so takeDocumentBox sets the saved mask itself.
        if (m_segmentation.mode == SegmentationMode::kUntrusted && takeDocumentBox(edges))
            return;
        searchRectangles(edges, skewOfMarks);
    } else if (!regions.empty()) {
        // With nothing but small marks there is no outline to look for, so one box around all of
        // them becomes the final region.
        TessarySingleFullRegionFromRegion(m_analysis, TessarySkewedBoxRegion(m_analysis, unionBoxOf(regions)));
    }
    saveUnclaimedInk();
}

// Strong edges may join the ink.
Mask BedSearch::findEdges()
{
    const Plane gradients = TessaryGradientMap(m_analysis);
    const int32_t threshold = edgeThresholdOf(histogramOf(gradients));
    // This changes m_work, so findEdges has to run before searchRectangles and saveUnclaimedInk
    // copy the ink. The edges that are returned use the same threshold, whether or not they joined
    // the ink.
    if (thresholdIsLow())
        unite(m_analysis.m_work, TessaryBinarizeAgainstBackground(m_analysis, gradients, threshold));
    return TessaryBinarizeGradientMap(gradients, threshold);
}

bool BedSearch::takeDocumentBox(const Mask& edges)
{
    const std::optional<Box> box = findDocumentBox(m_analysis, edges, m_borderShadows);
    if (!box)
        return false;
    TessaryAddRectangleRegion(m_analysis, *box, kTakenOverConfidence);
    TessaryTestColour(m_analysis);
    m_analysis.m_saved_mask = Mask(m_analysis.page());
    m_analysis.m_regions.clear();
    return true;
}

void BedSearch::searchRectangles(const Mask& edges, const std::optional<SkewEstimate>& skewOfMarks)
{
    // Works on a copy, because saveUnclaimedInk still needs the small marks in m_work.
    Mask largeObjects = m_analysis.m_work;
    for (const TessaryRegion& region : m_analysis.m_regions) {
        if (!region.m_solid)
            TessaryEraseRuns(largeObjects, region.m_runs);
    }
    std::vector<double> measuredSkews;
    std::ranges::transform(m_segmentation.objects, std::back_inserter(measuredSkews), &TessaryFullRegion::m_skew);
    const SkewEstimate skewOfEdges =
        TessaryFindRectangles(m_analysis, largeObjects, edges, m_segmentation.mask, measuredSkews);
    reportSkew(skewOfMarks ? combined(*skewOfMarks, skewOfEdges) : skewOfEdges);

    weighByEdgeContact(m_analysis, edges);
    // Pruning needs the mask of a restriction and fewer than 50 final regions. With 50 or more, or
    // in another mode, overlaps are resolved without the mask.
    if (m_segmentation.mode == SegmentationMode::kRestriction && m_analysis.m_full_regions.size() < kTooManyToPrune)
        TessaryPruneRegions(m_analysis, m_segmentation.mask);
    else
        TessaryResolveOverlaps(m_analysis);
}

// For the test whether the final regions are parts of one page.
void BedSearch::saveUnclaimedInk()
{
    Mask& saved = m_analysis.m_saved_mask;
    saved = m_analysis.m_work;
    if (thresholdIsLow()) {
        // One pixel more than in findInk, so that this pass widens the smearing already in the
        // ink. m_binary takes the result before the final regions are erased from it, and so keeps
        // all the ink.
        TessarySmear(saved, m_smearLength + 1, m_smearLength + 1);
        m_analysis.m_binary = saved;
    }
    for (const TessaryRegion& region : m_analysis.m_full_regions)
        TessaryEraseRuns(saved, region.m_runs);
}

}  // namespace

TessaryStatus TessaryCropToRectangle(TessaryAnalysis& analysis, double& confidence, int32_t bgPeakLow,
                                     int32_t bgPeakHigh)
{
    return runEntryPoint(analysis, [&] {
        // A single bound is of no use: 200 and 0 are stored as 0 and 0, and both are then
        // measured.
        const bool boundsGiven = bgPeakLow != 0 && bgPeakHigh != 0;
        analysis.m_bg_peak_low = boundsGiven ? bgPeakLow : 0;
        analysis.m_bg_peak_high = boundsGiven ? bgPeakHigh : 0;
        if (!analysis.isLoaded())
            return TESSARY_OK;
        // Limits given in inches become pixels through the resolution. Both early returns come
        // before the clearing, so they leave earlier final regions in place.
        if (analysis.m_resolution < 1)
            return TESSARY_ERR_BAD_IMAGE;
        analysis.m_full_regions.clear();
        BedSearch(analysis, confidence).run();
        return TESSARY_OK;
    });
}

}  // namespace dravix::zoning
