/*
 * Trims m_full_regions in place once it is longer than a limit that shrinks when there are few
 * skews. Before the cut, two passes may each raise one rectangle to twice the best confidence.
 * They must come first, because the cut is placed by the range and ranking of the confidences they
 * leave. The second pass reads the confidences afresh, so its lead also tops one given by the
 * first.
 */
#include "finder/overlaps/shortlist.h"

#include "finder/overlaps/candidates.h"
#include "finder/regions/photo_regions.h"
#include "finder/regions/print_sizes.h"
#include "zoning/toolkit/angle_histogram.h"

namespace dravix::zoning {

namespace {

constexpr size_t kShortlistLength = 50;
constexpr int32_t kManySkews = 5;
constexpr size_t kMostPlacesPerSkew = 5;

constexpr double kLeadFactor = 2;
constexpr double kEnclosingStrength = 1.0 / 3;  // of the best confidence
constexpr double kEnclosedShareSquared = 0.95;
constexpr double kSideBoxStrength = 0.2;
constexpr double kMostSideBoxCoverage = 0.5;  // of the bed
constexpr double kLeastSideBoxShare = 0.5;    // of the box around all candidates
constexpr int32_t kSidePixels = 2;

constexpr double kLeastConfidencePerCandidate = 0.05;

using Regions = std::vector<TessaryFullRegion>;

// Few skews mean few objects, which need fewer candidates.
size_t shortlistLength(const TessaryAnalysis& analysis)
{
    const size_t missingSkews = std::max(0, kManySkews - analysis.m_rectangle_candidate_count);
    // The integer division gives one place per missing skew for each full 50 regions, up to 5.
    // With 2 skews and 120 regions, 3 * min(2, 5) = 6 places go and 44 stay. With no skews and 250
    // regions or more the limit is 25.
    return kShortlistLength -
           missingSkews * std::min(analysis.m_full_regions.size() / kShortlistLength, kMostPlacesPerSkew);
}

auto asConfidentAs(Regions& regions, double confidence)
{
    // A lazy view that refers to the caller's vector, so the vector must not grow or shrink while
    // the view is in use.
    return regions |
           std::views::filter([=](const TessaryFullRegion& region) { return region.m_confidence >= confidence; });
}

bool includesPrint(const TessaryAnalysis& analysis, auto&& regions)
{
    return std::ranges::any_of(
        regions, [&](const TessaryRegion& region) { return TessaryIsNearPrintSize(inchesOf(analysis, region.box())); });
}

// The most confident rectangle may be a mere detail of the largest.
void favourEnclosingCandidate(TessaryAnalysis& analysis)
{
    Regions& regions = analysis.m_full_regions;
    const Range confidences = confidencesOf(regions);
    const double strong = confidences.max * kEnclosingStrength;
    if (confidences.max <= confidences.min || includesPrint(analysis, asConfidentAs(regions, strong)))
        return;
    const TessaryFullRegion& best = *std::ranges::max_element(regions, {}, &TessaryFullRegion::m_confidence);
    TessaryFullRegion& largest = *std::ranges::max_element(regions, {}, &TessaryRegion::m_size_in_pixels);
    // The share is stored squared: its root is about 0.975, so a best region of 10000 pixels must
    // share 9747 with the largest. The floor of 1 keeps a tiny best region from passing without
    // any shared pixel.
    const int32_t nearlyAll = std::max(1, TessaryRound(std::sqrt(kEnclosedShareSquared) * best.m_size_in_pixels));
    if (largest.m_confidence >= strong && sharedPixels(best, largest) >= nearlyAll)
        largest.m_confidence = kLeadFactor * confidences.max;
}

bool isOneObjectAtTheSide(const Box& page, const Box& all, const Box& strong)
{
    const bool atTheSide = strong.xmin <= kSidePixels || strong.xmax >= page.xmax - kSidePixels;
    return atTheSide && all.area() < kMostSideBoxCoverage * page.area() &&
           strong.area() > kLeastSideBoxShare * all.area();
}

// Level rectangles that gather at the left or the right side of the bed are parts of one object that was pushed there.
void favourBoxAtTheSide(TessaryAnalysis& analysis)
{
    Regions& regions = analysis.m_full_regions;
    const Range confidences = confidencesOf(regions);
    // unionBoxOf needs at least one region. The best one passes this threshold as long as its
    // confidence is not negative.
    auto strong = asConfidentAs(regions, kSideBoxStrength * confidences.max);
    const Box box = unionBoxOf(strong);
    if (confidences.max <= confidences.min || !isOneObjectAtTheSide(analysis.page(), unionBoxOf(regions), box) ||
        includesPrint(analysis, strong))
        return;

    double weight = 0;
    double weightedSkew = 0;
    TessaryFullRegion* lastLevel = nullptr;
    for (TessaryFullRegion& region : strong) {
        weight += region.m_confidence;
        weightedSkew += region.m_confidence * region.m_skew;
        if (isLevel(region.m_skew))
            lastLevel = &region;
    }
    // The mean skew is weighted by confidence: 8 at skew 0 and 2 at skew 0.05 give 0.01. A
    // negligible weight is not divided by. The last level region gives up its own rectangle for
    // the box, so the list keeps its length.
    if (lastLevel && isLevel(weight < kNegligibleConfidence ? weightedSkew : weightedSkew / weight))
        TessarySetRectangleRegion(analysis, *lastLevel, box, kLeadFactor * confidences.max);
}

// The cut falls on one of as many even steps as there are regions, so about `length` of them stay.
void keepMostConfident(Regions& regions, size_t length)
{
    const Range confidences = confidencesOf(regions);
    const auto count = static_cast<double>(regions.size());
    const double step = confidences.length() / count;
    if (step <= kNegligibleConfidence)
        return;
    // The longer the list, the stronger its best must be: 200 candidates need one of at least 10.
    if (confidences.max / count < kLeastConfidencePerCandidate) {
        regions.clear();
        return;
    }
    std::vector<double> ranked(regions.size());
    std::ranges::transform(regions, ranked.begin(), &TessaryFullRegion::m_confidence);
    std::ranges::nth_element(ranked, ranked.begin() + length - 1, std::greater());
    // With 100 regions from 0 to 50 a step is 0.5. If the region ranked `length` has 20.2, the cut
    // is 20.0 and it stays; at 20.3 the cut rounds up to 20.5 and it goes. The minimum below keeps
    // rounding from lifting the cut above the best.
    const int32_t steps = TessaryRound((ranked[length - 1] - confidences.min) / step);
    const double cut = std::min(steps * step + confidences.min, confidences.max);
    std::erase_if(regions, [=](const TessaryFullRegion& region) { return region.m_confidence < cut; });
}

}  // namespace

void shortlistCandidates(TessaryAnalysis& analysis)
{
    const size_t length = shortlistLength(analysis);
    if (analysis.m_full_regions.size() <= length)
        return;
    favourEnclosingCandidate(analysis);
    favourBoxAtTheSide(analysis);
    keepMostConfident(analysis.m_full_regions, length);
}

}  // namespace dravix::zoning
