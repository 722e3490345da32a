/*
 * Compares overlapping candidates pair by pair and removes the one that loses. removeLosers drives
 * the passes for near duplicates and nested rectangles: it picks pairs of equal or of different
 * skew group, and a judge names the loser from the pixels they share and their confidences. For
 * nested ones of different skew the dominant group matters too; it starts as the group with the
 * greatest sum of confidences and passes to challengers. Removal shifts the later positions, so
 * the loops advance only when nothing was removed.
 */
#include "finder/overlaps/duplicates.h"

#include <map>

#include "finder/search/hypotheses.h"
#include "zoning/toolkit/angle_histogram.h"

namespace dravix::zoning {

namespace {

constexpr int32_t kStripBorderSides = 3;
constexpr double kDuplicateShare = 0.95;
constexpr double kTurnedDuplicateShare = 0.9;
constexpr double kLeadPerAngleBin = 0.05;

enum class Skews { kEqual, kDifferent };
enum class Loser { kNeither, kFirst, kSecond };

// Calls judge(first, second, sharedPixels) for the overlapping pairs in order, and removes each loser at once.
template <typename Judge>
void removeLosers(Candidates& candidates, Skews skews, Judge judge)
{
    const auto loserOf = [&](size_t first, size_t second) {
        if ((candidates.skewGroup(first) == candidates.skewGroup(second)) != (skews == Skews::kEqual))
            return Loser::kNeither;
        // A pair without overlap never reaches a judge, so a candidate without pixels does not
        // pass for a nested one.
        const int32_t shared = candidates.shared(first, second);
        return shared > 0 ? judge(first, second, shared) : Loser::kNeither;
    };
    for (size_t first = 0; first < candidates.size(); ++first) {
        for (size_t second = first + 1; second < candidates.size();) {
            switch (loserOf(first, second)) {
            case Loser::kNeither: ++second; break;
            case Loser::kSecond: candidates.remove(second); break;
            case Loser::kFirst:
                candidates.remove(first);
                // The next candidate has moved into the place of the first, so its comparisons
                // start afresh.
                second = first + 1;
                break;
            }
        }
    }
}

void removeNearDuplicates(Candidates& candidates, Skews skews, double leastShare)
{
    removeLosers(candidates, skews, [&](size_t first, size_t second, int32_t shared) {
        const double larger = std::max(candidates.pixels(first), candidates.pixels(second));
        // Two that cover exactly the same pixels are left alone here. Otherwise 920 shared pixels
        // against a larger one of 1000 give 0.92, enough when the skews differ but not when they
        // are equal. If the confidences tie, the earlier one stays.
        if (shared == larger || shared / larger < leastShare)
            return Loser::kNeither;
        return candidates.confidence(second) <= candidates.confidence(first) ? Loser::kSecond : Loser::kFirst;
    });
}

int32_t mostConfidentGroup(const Candidates& candidates)
{
    std::map<int32_t, double> sums;
    for (const size_t i : candidates.positions())
        sums[candidates.skewGroup(i)] += candidates.confidence(i);
    int32_t group = 0;
    double greatest = 0;
    for (const size_t i : candidates.positions()) {
        // Going by position rather than by group number lets the group that comes first in the
        // list win a tie. Without any positive sum the answer is 0.
        if (sums[candidates.skewGroup(i)] > greatest) {
            group = candidates.skewGroup(i);
            greatest = sums[group];
        }
    }
    return group;
}

// The group of the first candidate that beats this group's best by a fifth for every degree between them.
std::optional<int32_t> challengerOf(const Candidates& candidates, int32_t group)
{
    double skew = 0;
    double best = 0;
    for (const size_t i : candidates.positions()) {
        if (candidates.skewGroup(i) == group) {
            skew = candidates[i].m_skew;
            best = std::max(best, candidates.confidence(i));
        }
    }
    for (const size_t i : candidates.positions()) {
        const double lead = best > kNegligibleConfidence ? candidates.confidence(i) / best - 1 : 0;
        const double needed = std::abs(candidates[i].m_skew - skew) * kAngleBinsPerRadian * kLeadPerAngleBin;
        // At 2 bins apart a lead of 0.1 is needed: against a best of 10, a confidence of 12 leads
        // by 0.2 and wins. With a negligible best the lead counts as 0, which is enough only at
        // the same skew.
        if (candidates.confidence(i) > best && lead >= needed)
            return candidates.skewGroup(i);
    }
    return std::nullopt;
}

int32_t TessaryDominantSkewGroup(const Candidates& candidates)
{
    int32_t dominant = mostConfidentGroup(candidates);
    // This ends because a challenger must beat the best of the current group, so the best rises
    // with every change.
    while (const std::optional<int32_t> challenger = challengerOf(candidates, dominant))
        dominant = *challenger;
    return dominant;
}

}  // namespace

void removeBorderStrips(Candidates& candidates)
{
    for (size_t i = 0; i < candidates.size();) {
        const auto isRival = [&](size_t other) {
            return other != i && hasPrintSize(candidates[other]) && candidates.shared(i, other) > 0;
        };
        const bool isStrip = borderSidesOf(candidates[i]) == kStripBorderSides && hasPrintSize(candidates[i]);
        // Of two strips that overlap only each other, the first goes and the second then has no
        // rival left. After a removal i already points at the next candidate.
        if (isStrip && std::ranges::any_of(candidates.positions(), isRival))
            candidates.remove(i);
        else
            ++i;
    }
}

void removeNearDuplicates(Candidates& candidates)
{
    removeNearDuplicates(candidates, Skews::kEqual, kDuplicateShare);
    removeNearDuplicates(candidates, Skews::kDifferent, kTurnedDuplicateShare);
}

void removeNested(Candidates& candidates)
{
    const auto isWeaker = [&](size_t i, size_t other) {
        return candidates.confidence(i) < candidates.confidence(other);
    };
    // Settled once, before any removal, so that the sums do not shift while candidates disappear.
    const int32_t dominant = TessaryDominantSkewGroup(candidates);
    const auto yields = [&](size_t inner, size_t outer) {
        return isWeaker(inner, outer) || candidates.skewGroup(inner) != dominant;
    };

    removeLosers(candidates, Skews::kDifferent, [&](size_t first, size_t second, int32_t shared) {
        // Sharing all of its own pixels means that the first lies within the second. If both cover
        // the same pixels, only the first is judged here, while the pass for equal skews tries
        // both ways.
        if (shared == candidates.pixels(first))
            return yields(first, second) ? Loser::kFirst : Loser::kNeither;
        return shared == candidates.pixels(second) && yields(second, first) ? Loser::kSecond : Loser::kNeither;
    });
    removeLosers(candidates, Skews::kEqual, [&](size_t first, size_t second, int32_t shared) {
        if (shared == candidates.pixels(first) && isWeaker(first, second))
            return Loser::kFirst;
        return shared == candidates.pixels(second) && isWeaker(second, first) ? Loser::kSecond : Loser::kNeither;
    });
}

}  // namespace dravix::zoning
