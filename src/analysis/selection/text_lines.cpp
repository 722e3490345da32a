#include "analysis/selection/text_lines.h"

#include "zoning/toolkit/histogram.h"

namespace dravix::auto_select {
namespace {

constexpr int kLowestDpi = 15;
constexpr double kTallestLineInches = 1 / 3.89;
constexpr int kShortestBandAt75Dpi = 4;  // pixels
constexpr int kShortestBandPixels = 2;
constexpr double kLeastLineFlatness = 0.35;

// Shares of dark pixels. Lines that run together at one may come apart at the next.
constexpr double kBandDensities[] = {0.015, 0.030, 0.045, 0.060, 0.075};

using Band = std::span<const double>;

// The share of dark pixels in each line of the area that runs along the axis.
std::vector<double> densityProfile(const DarkMask& mask, const Trect& area, Axis axis)
{
    std::vector<double> densities;
    for (int line = startEdge(area, across(axis)); line < endEdge(area, across(axis)); ++line) {
        const int dark = mask.countDark(axis, startEdge(area, axis), endEdge(area, axis) - 1, line);
        densities.push_back(static_cast<double>(dark) / extentOf(area, axis));
    }
    return densities;
}

std::vector<Band> findBands(std::span<const double> profile, double leastDensity, int shortest)
{
    const auto isDense = [&](int line) { return profile[line] >= leastDensity; };
    std::vector<Band> bands;
    for (const zoning::Interval& lines : zoning::stretchesWhere(profile.size(), isDense)) {
        if (lines.length() >= shortest)
            bands.push_back(profile.subspan(lines.begin, lines.length()));
    }
    return bands;
}

// The lowest density of the middle third, against the highest of all. Two lines run together have a dip there.
double bandFlatness(Band band)
{
    const size_t third = (band.size() + 2) / 3;
    if (band.size() <= 2 * third)
        return 1.0;
    return std::ranges::min(band.subspan(third, band.size() - 2 * third)) / std::ranges::max(band);
}

bool showsTextLines(std::span<const double> profile, int dpi)
{
    const int tallestLine = roundHalfUp(dpi * kTallestLineInches);
    const int shortestBand = std::max(dpi * kShortestBandAt75Dpi / 75, kShortestBandPixels);
    const auto isLineLike = [](Band band) { return bandFlatness(band) >= kLeastLineFlatness; };
    const auto isNarrow = [tallestLine](Band band) { return std::ssize(band) <= tallestLine; };

    for (double density : kBandDensities) {
        const std::vector<Band> bands = findBands(profile, density, shortestBand);
        if (std::ranges::all_of(bands, isLineLike))
            return !bands.empty() && std::ranges::all_of(bands, isNarrow);
    }
    return false;
}

}  // namespace

bool detectTextLines(const DarkMask& mask, const Trect& area)
{
    if (mask.meanDpi() < kLowestDpi || area.isEmpty())
        return false;
    return std::ranges::any_of(
        kAxes, [&](Axis axis) { return showsTextLines(densityProfile(mask, area, axis), mask.meanDpi()); });
}

}  // namespace dravix::auto_select
