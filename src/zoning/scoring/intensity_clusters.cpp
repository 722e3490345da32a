/*
 * Splits a brightness histogram into shades. The constructor smooths the counts, and cluster()
 * lowers a level from the highest peak: it labels peaks that have a valley on both sides, then
 * grows the shades down the slopes. Each shade added or grown changes what valley() and
 * neighbourToJoin() see next, so the order of the rounds shapes the result. m_labels ties a bin to
 * its entry in m_shades.
 */
#include "zoning/scoring/intensity_clusters.h"

#include <cmath>

namespace dravix::zoning {

namespace {

constexpr int32_t kHalfWidthBins = 6;
constexpr int32_t kPeakPerFloor = 256;
constexpr int32_t kLowestFloor = 4;
constexpr double kLevelDropPerRound = 0.25;
constexpr size_t kMostShades = 100;
constexpr double kReachInSpreads = 2.5;
constexpr int32_t kLoneShadeSpreadFactor = 3;

// The share of a peak's height at which its valley begins. Close to another shade the valley must be deeper.
constexpr double kValleyShare = 0.5;
constexpr double kValleyShareNearShade = 0.25;

constexpr int32_t kLastBin = kGreyLevels - 1;

constexpr bool isBin(int32_t bin) { return bin >= 0 && bin <= kLastBin; }

}  // namespace

// The histogram must hold kGreyLevels bins, since the loops below run to kLastBin. m_counts is
// declared before m_smoothed and so is filled when the average reads it.
IntensityClusters::IntensityClusters(Histogram counts)
    : m_counts(std::move(counts)), m_smoothed(TessaryMovingAverageInt(m_counts, kHalfWidthBins))
{
}

TessaryStatus IntensityClusters::cluster()
{
    double level = TessaryHighestIntensityLevel();
    const int32_t floor = std::max(kLowestFloor, truncateTo(level) / kPeakPerFloor);
    while (level > floor) {
        TessaryLabelIntensityLevel(level);
        if (m_shades.size() > kMostShades)
            return TESSARY_ERR_BAD_WINDOW;
        level *= kLevelDropPerRound;
        TessaryGrowIntensityClusters(std::max<double>(level, floor));
        level = std::max<double>(level, TessaryHighestIntensityLevel());
    }
    if (m_shades.empty())
        return TESSARY_OK;
    // Without rivals the shade may reach 7.5 instead of 2.5 times its original spread: a spread of
    // 20 then covers distances below 150 rather than 50.
    if (m_shades.size() == 1)
        m_shades.front().spread *= kLoneShadeSpreadFactor;
    for (; level >= 1; level /= 2)
        TessaryGrowIntensityClusters(level);
    // Takes in even bins of smoothed height 0, as long as a shade reaches them; the others stay
    // without one.
    TessaryGrowIntensityClusters(0);
    return TESSARY_OK;
}

const IntensityClusters::Shade* IntensityClusters::shadeOf(int32_t intensity) const
{
    // Points into m_shades, so it holds good only until the next shade is added.
    return isBin(intensity) && m_labels[intensity] > 0 ? &m_shades[m_labels[intensity] - 1] : nullptr;
}

const IntensityClusters::Shade* IntensityClusters::nearestShade(int32_t bin, int32_t way) const
{
    while (isBin(bin) && !shadeOf(bin))
        bin += way;
    return shadeOf(bin);
}

// The end of the histogram counts as a valley. There is none when a shade comes first.
std::optional<int32_t> IntensityClusters::valley(int32_t bin, int32_t way) const
{
    double share = kValleyShare;
    if (const Shade* shade = nearestShade(bin, way)) {
        const double distance = (shade->centre - bin) * way;
        if (distance < shade->spread)
            share = kValleyShareNearShade;
        else if (distance < 2 * shade->spread)
            share = kValleyShareNearShade +
                    (kValleyShare - kValleyShareNearShade) * (distance - shade->spread) / shade->spread;
    }
    // With a spread of 20 and a distance of 30 the share is 0.25 + 0.25 * 10 / 20 = 0.375, so a
    // peak of 400 needs a valley of 150 or less.
    const double depth = share * m_smoothed[bin];
    while (isBin(bin) && !shadeOf(bin) && m_smoothed[bin] > depth)
        bin += way;
    if (shadeOf(bin))
        return std::nullopt;
    // The walk may have stopped one step outside the histogram.
    return std::clamp(bin, 0, kLastBin);
}

// Nothing unless the bin stands between two valleys. A peak at an end of the histogram shows only one of its halves.
std::optional<int32_t> IntensityClusters::spreadOfPeak(int32_t bin) const
{
    const std::optional<int32_t> darker = valley(bin, kDarker);
    const std::optional<int32_t> lighter = valley(bin, kLighter);
    if (!darker || !lighter)
        return std::nullopt;
    // A peak at bin 0 with its lighter valley at 12 gets a spread of 24.
    return (*lighter - *darker) * (bin == 0 || bin == kLastBin ? 2 : 1);
}

int32_t IntensityClusters::TessaryHighestIntensityLevel() const
{
    int32_t highest = 0;
    for (int32_t bin = 0; bin <= kLastBin; ++bin) {
        if (m_smoothed[bin] > highest && canStartShade(bin) && spreadOfPeak(bin))
            highest = m_smoothed[bin];
    }
    return highest;
}

void IntensityClusters::TessaryLabelIntensityLevel(double level)
{
    for (int32_t bin = 0; bin <= kLastBin; ++bin) {
        if (m_smoothed[bin] < level || !canStartShade(bin))
            continue;
        const std::optional<int32_t> spread = spreadOfPeak(bin);
        if (!spread)
            continue;
        int32_t last = bin;
        // Takes in the whole top: bins 100 to 103 of equal height give a centre of 101.5. None of
        // them has a shade yet, because the walk in valley() passed over them all.
        while (last < kLastBin && m_smoothed[last + 1] >= m_smoothed[bin])
            ++last;
        m_shades.push_back({(bin + last) * 0.5, *spread, m_smoothed[bin]});
        std::fill(m_labels.begin() + bin, m_labels.begin() + last + 1, static_cast<int32_t>(m_shades.size()));
    }
}

// The bin beside this one whose shade it belongs to: one that peaks no lower, reaches this far, and is no further off
// than the next shade on the other side.
std::optional<int32_t> IntensityClusters::neighbourToJoin(int32_t bin) const
{
    const auto distanceTo = [&](const Shade& shade) { return std::abs(bin - shade.centre); };
    for (const int32_t way : {kDarker, kLighter}) {
        const Shade* shade = shadeOf(bin + way);
        // A shade centred at 100 with a spread of 10 reaches bins less than 25 away. Bin 120 can
        // join it when the rival is centred at 140 or beyond, but not at 135.
        if (!shade || shade->peak < m_smoothed[bin] || distanceTo(*shade) >= kReachInSpreads * shade->spread)
            continue;
        const Shade* rival = nearestShade(bin, -way);
        if (!rival || distanceTo(*shade) <= distanceTo(*rival))
            return bin + way;
    }
    return std::nullopt;
}

void IntensityClusters::TessaryGrowIntensityClusters(double level)
{
    for (bool grew = true; grew;) {
        grew = false;
        // Works in place: a shade can cover its lighter slope in one pass but gains one bin a pass
        // on the darker side, hence the repetition.
        for (int32_t bin = 0; bin <= kLastBin; ++bin) {
            if (shadeOf(bin) || m_smoothed[bin] < level)
                continue;
            if (const std::optional<int32_t> neighbour = neighbourToJoin(bin)) {
                m_labels[bin] = m_labels[*neighbour];
                grew = true;
            }
        }
    }
}

}  // namespace dravix::zoning
