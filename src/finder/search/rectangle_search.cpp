#include "finder/search/rectangle_search.h"

#include <cmath>

#include "finder/search/hypotheses.h"
#include "finder/skew/skew_candidates.h"
#include "zoning/toolkit/angle_histogram.h"

namespace dravix::zoning {

namespace {

// Shares of an outline that touch edges.
constexpr double kNegligibleContact = 1e-6;
constexpr double kLeastBestContact = 0.666667;
constexpr double kFullContact = 0.9;

// How far a candidate's peak reaches in the vote: through its widest flank, to the outer edge of the last bin. A skew
// that close is one that the vote has.
constexpr double kAgreeingSkewRadians = (kClearedFlankBins + 0.5) * kRadiansPerAngleBin;

// Keeps the foreground pixels that have both codes beside them, above them or below them: the rims of the strokes,
// without their insides and without lone pixels.
Mask rimsOf(const Mask& strokes)
{
    const Box box = strokes.box();
    Mask rims(box);
    for (const auto [x, y] : foregroundPixels(strokes)) {
        std::array<bool, 2> codeSeen{};
        for (const Point next : {Point{x - 1, y}, Point{x + 1, y}, Point{x, y - 1}, Point{x, y + 1}}) {
            if (box.holdsPixel(next.x, next.y))
                codeSeen[strokes.at(next.x, next.y) == kForeground] = true;
        }
        rims.at(x, y) = codeSeen[0] && codeSeen[1] ? kForeground : kBackground;
    }
    return rims;
}

}  // namespace

SkewEstimate TessaryFindRectangles(TessaryAnalysis& analysis, const Mask& objects, const Mask& edges,
                                   const Mask& separated, std::span<const double> measuredSkews)
{
    Mask objectEdges = edges;
    intersect(objectEdges, objects);
    const SkewCandidates candidates = TessaryEdgeSkewCandidates(analysis, rimsOf(objectEdges));
    std::vector<double> skews = candidates.skews;
    addMeasuredSkews(skews, measuredSkews);
    analysis.m_rectangle_candidate_count = static_cast<int32_t>(skews.size());
    TessaryRectangleHypotheses(analysis, skews, edges, separated);
    return {candidates.skews.front(), candidates.confidence};
}

// The vote counts pairs of edge pixels, and those along the rows, the columns and the slopes of one in two inside a
// busy photo can outvote its outline, while the outline of the photo's object measured its skew plainly.
void addMeasuredSkews(std::vector<double>& skews, std::span<const double> measured)
{
    for (const double skew : measured) {
        const auto agrees = [=](double candidate) { return std::abs(candidate - skew) < kAgreeingSkewRadians; };
        if (std::ranges::none_of(skews, agrees))
            skews.push_back(skew);
    }
}

void weighByEdgeContact(TessaryAnalysis& analysis, const Mask& edges)
{
    std::vector<double> contacts;
    double best = 0;
    for (const TessaryFullRegion& region : analysis.m_full_regions) {
        contacts.push_back(region.contourContactRatio(edges, kForeground));
        best = std::max(best, contacts.back());
    }
    if (best <= kNegligibleContact)
        return;
    // Where all edges are faint, the best contact counts as a fair one.
    const double fairBest = std::max(best, kLeastBestContact);
    for (size_t i = 0; i < contacts.size(); ++i) {
        const double contact = contacts[i] * (fairBest / best);
        const double gap = 1 - std::min(contact, kFullContact);
        analysis.m_full_regions[i].m_confidence *= 1 / (gap * gap) * std::sqrt(std::sqrt(contact / fairBest));
    }
}

}  // namespace dravix::zoning
