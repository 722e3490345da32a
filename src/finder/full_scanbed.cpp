// The pictures on a printed page look like photos on the bed. What gives the page away is the content around them, so
// the ink that the finder left unclaimed is classified much as the zoning would.
#include <cmath>

#include "finder/bed_finder.h"
#include "finder/regions/photo_regions.h"
#include "zoning/scoring/scores.h"
#include "zoning/segmentation/border_runs.h"
#include "zoning/segmentation/segment.h"
#include "zoning/segmentation/threshold.h"
#include "zoning/structure/structure.h"
#include "zoning/text/text_grouping.h"
#include "zoning/toolkit/contour.h"

namespace dravix::zoning {

namespace {

constexpr int32_t kMidGrey = 128;
constexpr double kPhotoPerUnexplainedShare = 1.6666666666666667;
constexpr double kPictureScore = 0.7;

constexpr double kLeastTextScore = 0.39999900000000005;
constexpr int32_t kFewestTextLines = 3;
constexpr double kLeastBorderTextElongation = 4.065040650406504;
constexpr int32_t kMostCountedSquareInches = 10;

// Makes up for what the finder would have left, if it has not run or has found nothing.
void prepareSavedMask(TessaryAnalysis& analysis)
{
    Mask& saved = analysis.m_saved_mask;
    if (analysis.m_binary.empty()) {
        if (!analysis.m_work.empty())
            saved = std::move(analysis.m_work);
        TessaryComputeThreshold(analysis);
        TessaryBinarize(analysis);
        if (!saved.empty()) {
            intersect(analysis.m_binary, saved);
            analysis.m_work = analysis.m_binary;
        }
    }
    if (saved.empty())
        saved = analysis.m_work;
    else if (!analysis.m_full_regions.empty())
        return;
    TessarySetSmearLengths(analysis);
    TessaryEraseBorderRuns(analysis, saved);
    TessarySmear(saved, analysis.m_smear_x, analysis.m_smear_y);
}

// Without any ink, the working regions stay those of the finder.
void traceSavedMask(TessaryAnalysis& analysis)
{
    std::vector<TessaryRegion> regions = takeObjects(analysis.m_saved_mask);
    if (regions.empty())
        return;
    removeDust(analysis, regions);
    analysis.m_regions = std::move(regions);
    findSolidRegions(analysis);
}

// Two grey levels explain a drawing, but not a photo.
Scores scoreByGreys(const Histogram& greys)
{
    const Peak first = TessaryFindHistogramPeak(greys, {0, kGreyLevels});
    const Interval otherSide =
        first.bins.begin < kMidGrey ? Interval{first.bins.end, kGreyLevels} : Interval{0, first.bins.begin};
    const double explained = first.share + TessaryFindHistogramPeak(greys, otherSide).share;
    const double photo = std::clamp((1 - explained) * kPhotoPerUnexplainedShare, 0.0, 1.0);
    Scores scores = kBaseScores;
    scores.photo = kPictureScore * photo;
    scores.drawing = kPictureScore * (1 - photo);
    return scores;
}

TessaryStatus classify(TessaryAnalysis& analysis)
{
    if (TessaryAnalyzeStructure(analysis) != TESSARY_OK || TessaryGroupTextRegions(analysis) != TESSARY_OK)
        return TESSARY_ERR_MEMORY;
    TessaryScoreText(analysis);
    for (TessaryRegion& region : analysis.m_regions) {
        if (region.m_solid)
            region.m_stats = scoreByGreys(histogramOf(analysis.m_gray, region.m_runs));
    }
    TessaryScoreDrawing(analysis);
    TessaryScoreSmallRegions(analysis);
    std::ranges::for_each(analysis.m_regions, &TessaryRegion::normalizeStats);
    return TESSARY_OK;
}

bool scoresAsText(const TessaryRegion& region) { return region.m_stats.text >= kLeastTextScore; }

// The region's extent across its lines for each of them, against its extent along them.
double elongationPerLine(const TessaryRegion& region, int32_t lines)
{
    const Box box = region.m_n_columns > region.m_n_rows ? region.box().transposed() : region.box();
    return box.width() > 0 ? static_cast<double>(box.height()) / box.width() / lines : 0;
}

// Every line of a block of text halves the doubt.
double TessaryScoreTextPage(const TessaryAnalysis& analysis)
{
    double doubt = 1;
    for (const TessaryRegion& region : analysis.m_regions) {
        const int32_t lines = std::max(region.m_n_rows, region.m_n_columns);
        if (!scoresAsText(region) || lines < kFewestTextLines)
            continue;
        if (TessaryBorderSideCount(region.box(), analysis.page()) == 0 ||
            elongationPerLine(region, lines) >= kLeastBorderTextElongation)
            doubt = std::ldexp(doubt, -lines);
    }
    return 1 - doubt;
}

// Every square inch of picture inside the page halves the doubt. Junk, and pictures at the border, double it.
double TessaryScoreNonTextArea(const TessaryAnalysis& analysis)
{
    const double squareInch = std::max(1.0, static_cast<double>(analysis.m_xresolution) * analysis.m_yresolution);
    int32_t halvings = 0;
    for (const TessaryRegion& region : analysis.m_regions) {
        if (scoresAsText(region))
            continue;
        const int32_t area = std::min(TessaryRound(region.m_size_in_pixels / squareInch), kMostCountedSquareInches);
        const Scores& scores = region.m_stats;
        if (scores.junk < std::max(scores.photo, scores.drawing))
            halvings += TessaryBorderSideCount(region.box(), analysis.page()) == 0 ? area : -area;
        else if (!region.box().contains(analysis.page()))
            halvings -= area;
    }
    return std::max(0.0, 1 - std::ldexp(1.0, -halvings));
}

}  // namespace

TessaryStatus TessaryTestFullScanbedDocument(TessaryAnalysis& analysis, bool& textPage, bool& nonTextArea,
                                             double& score)
{
    return runEntryPoint(analysis, [&] {
        if (!analysis.isLoaded() || analysis.m_resolution < 1)
            return TESSARY_ERR_BAD_IMAGE;
        prepareSavedMask(analysis);
        traceSavedMask(analysis);
        if (const TessaryStatus status = classify(analysis); status != TESSARY_OK)
            return status;

        const double ofText = TessaryScoreTextPage(analysis);
        const double ofPictures = TessaryScoreNonTextArea(analysis);
        textPage = textPage || ofText > score;
        nonTextArea = nonTextArea || ofPictures > score;
        score = 1 - (1 - ofText) * (1 - ofPictures);
        return TESSARY_OK;
    });
}

TessaryStatus TessaryFormSingleFullScanbedRegion(TessaryAnalysis& analysis)
{
    return runEntryPoint(analysis, [&] {
        TessarySingleFullRegionFromRegion(analysis, rectangleOf(analysis.page()));
        return analysis.m_full_regions.empty() ? TESSARY_ERR_MEMORY : TESSARY_OK;
    });
}

}  // namespace dravix::zoning
