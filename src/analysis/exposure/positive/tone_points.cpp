/*
 * Converts between the user's adjustments and hues and the levels that pin the tone curves. Each
 * pair of functions uses the same ranges in opposite directions, so a change to one needs the same
 * change in its inverse.
 */
#include "analysis/exposure/positive/tone_points.h"

#include "analysis/exposure/auto_analysis.h"

namespace dravix {
namespace {

constexpr int kLowestWhitePoint = 16384;
constexpr int kLowestOutputWhite = 49152;

constexpr auto mapLinear = Ttonemap::mapLinear;

constexpr int highestBlackPoint(int shadowScale) { return Ttonemap::kFullSize / shadowScale; }
constexpr int highestOutputBlack(int shadowScale) { return 2 * Ttonemap::kFullSize / shadowScale; }

// A channel is strengthened by lowering its white point, but by raising its midpoint.
constexpr double signedScale(HueRange range, double scale) { return range == kHighlightHue ? -scale : scale; }

// Black points count down from the top of the range, so that all three kinds grow with the channel's share.
constexpr int measuredForHue(HueRange range, int point) { return range == kShadowHue ? kMaxSample - point : point; }

}  // namespace

// One sign of the highlight moves the input and the other the output. This relies on mapLinear()
// holding its result at the ends, so that the unused half stays at kMaxSample.
CurveEnd pointsFromHighlightAdjust(int highlight)
{
    return {mapLinear(highlight, 0, kMaxAdjustment, kMaxSample, kLowestWhitePoint),
            mapLinear(highlight, -kMaxAdjustment, 0, kLowestOutputWhite, kMaxSample)};
}

int highlightFromWhitePoint(int whitePoint)
{
    return mapLinear(whitePoint, kLowestWhitePoint, kMaxSample, kMaxAdjustment, 0);
}

int highlightFromOutputWhite(int outputWhite)
{
    return mapLinear(outputWhite, kMaxSample, kLowestOutputWhite, 0, -kMaxAdjustment);
}

CurveEnd pointsFromShadowAdjust(int shadow, int shadowScale)
{
    return {mapLinear(shadow, -kMaxAdjustment, 0, highestBlackPoint(shadowScale), 0),
            mapLinear(shadow, 0, kMaxAdjustment, 0, highestOutputBlack(shadowScale))};
}

int shadowFromBlackPoint(int blackPoint, int shadowScale)
{
    return mapLinear(blackPoint, 0, highestBlackPoint(shadowScale), 0, -kMaxAdjustment);
}

int shadowFromOutputBlack(int outputBlack, int shadowScale)
{
    return mapLinear(outputBlack, highestOutputBlack(shadowScale), 0, kMaxAdjustment, 0);
}

// The hue becomes three shares around zero, and each point is the neutral level times 1 + share.
// For midtones, shares of 0.25, 0 and -0.25 give 40960, 32768 and 24576.
PerChannel<int> pointsFromHue(HueRange range, Hue hue, double scale)
{
    hue = hue.limitedTo(1);
    scale = signedScale(range, scale);
    const PerChannel<double> shares = Hue{hue.x * scale, hue.y * scale}.channelShares();

    // At the two ends the strongest channel stays where it is.
    const double neutral = range == kMidtoneHue ? kNeutralMidpoint : kMaxSample / (1 + std::ranges::max(shares));
    PerChannel<int> points;
    // A share below -1 would give a negative level, so the factor stops at 0.
    std::ranges::transform(shares, points.begin(), [&](double share) {
        return measuredForHue(range, roundHalfUp(neutral * std::max(1 + share, 0.0)));
    });
    return points;
}

// Only the ratios of the points count, so a common brightness drops out. Midpoints of 40960, 32768
// and 24576 give x = 0.25 and y = -0.144 before the division by the scale.
Hue hueFromPoints(HueRange range, const PerChannel<int>& points, double scale)
{
    const double red = measuredForHue(range, points[0]);
    const double green = measuredForHue(range, points[1]);
    const double sum = red + green + measuredForHue(range, points[2]);
    // Without any level there are no ratios, and the hue is neutral.
    if (sum == 0)
        return {};
    const double x = 3 * red / sum - 1;
    const double y = (1 - 0.5 * x - 3 * green / sum) / kSin120Degrees;
    scale = signedScale(range, scale);
    return Hue{x / scale, y / scale}.limitedTo(1);
}

}  // namespace dravix
