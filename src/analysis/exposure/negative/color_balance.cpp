/*
 * Turns levels into density shifts, searches for the balance with the least cast and pulls it
 * toward the film base. Each attempt probes the error around a point, walks down the slope and
 * leaves its landing place to the next. The balance returned need not be the last one tried, so a
 * caller whose error function changes state has to apply the result itself.
 */
#include "analysis/exposure/negative/color_balance.h"

#include "analysis/exposure/auto_analysis.h"
#include "analysis/exposure/line_search.h"

namespace dravix {
namespace {

constexpr int kMaxAttempts = 10;
constexpr int kMaxStrides = 3;
constexpr double kProbeSpan = 1.2;  // of a gradient's probes, in units of their distance from the centre

constexpr double kTooDarkForFilmBase = 8191;  // a level

// The shares of an excess of green, and of a lack of red, that are given up at once.
constexpr double kGreenExcessShare = 0.35;
constexpr double kRedLackShare = 0.6;

// The further a balance lies from the film base, the less it is believed.
constexpr double kDoubtPerDensity = 3;
constexpr double kLeastTrust = 0.3;

Balance withoutMean(Balance balance)
{
    const double mean = meanOf(balance);
    for (double& shift : balance)
        shift -= mean;
    return balance;
}

Slope<3> balanceGradient(const Balance& centre, double distance, const BalanceError& errorAt)
{
    const double red = errorAt(movedAlong(centre, {1, 0, 0}, distance));
    const double green = errorAt(movedAlong(centre, {0, 1, 0}, distance));
    const double blue = errorAt(movedAlong(centre, {0, 0, 1}, distance));
    const double behind = errorAt(movedAlong(centre, {1, 1, 1}, -kDiagonalProbe * distance));
    // `behind` lies 0.707 back on every axis. In this weighted mean the slopes along the other two
    // axes cancel, as 0.707 squared is about a half.
    const auto gradient = [&](double along, double across) {
        return (along - (across * 0.5 + behind * kDiagonalProbe) * kDiagonalWeight) / (kProbeSpan * distance);
    };
    return Slope<3>::fromGradient(
        {gradient(red, blue + green), gradient(green, blue + red), gradient(blue, green + red)},
        (red + green + blue + behind) * 0.25);
}

}  // namespace

Balance balanceOfLevels(const PerChannel<double>& levels)
{
    Balance densities;
    // A level below 1 counts as 1, which keeps the logarithm finite.
    std::ranges::transform(levels, densities.begin(),
                           [](double level) { return -std::log10(std::max(std::trunc(level), 1.0) / kMaxSample); });
    return withoutMean(densities);
}

Balance searchBalance(Balance balance, double reach, int rounds, const BalanceError& colorCastError)
{
    double stride = reach / 2;
    for (int attempt = 0; attempt < kMaxAttempts && rounds > 0; ++attempt) {
        const Slope<3> slope = balanceGradient(balance, stride / 2, colorCastError);
        if (slope.steepness == 0)
            break;
        const LineWalk<3> walk = walkDownhill(balance, slope, stride, kMaxStrides, colorCastError);
        // Without a bracket the middle is the farthest point reached, and the next attempt goes on
        // from there with the same stride.
        balance = walk.bracketed ? walk.vertex() : walk.middle();
        if (walk.bracketed) {
            stride /= 2;
            --rounds;
        }
    }
    return balance;
}

Balance pulledTowardFilmBase(Balance balance, const PerChannel<double>& filmBase)
{
    const Balance base = std::ranges::min(filmBase) <= kTooDarkForFilmBase ? Balance{} : balanceOfLevels(filmBase);
    balance = withoutMean(balance);

    const auto [red, green, blue] = movedAlong(balance, base, -1);
    balance[0] -= kRedLackShare * std::min(red - (blue + green), 0.0);
    // Balance and base each had a mean of 0, so 0.1 too much green means -0.1 in red and blue
    // together: the excess is 0.2, and 0.07 is given up.
    balance[1] -= kGreenExcessShare * std::max(green - (blue + red), 0.0);

    const Balance departure = movedAlong(balance, base, -1);
    // A departure of length 0.1 keeps 0.7 of itself; from about 0.23 on it keeps 0.3.
    const double trust = std::max(1 - kDoubtPerDensity * std::sqrt(squaredDistance(departure, 0)), kLeastTrust);
    return movedAlong(base, departure, trust);
}

}  // namespace dravix
