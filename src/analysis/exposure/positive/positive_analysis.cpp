/*
 * Turns the settings into levels, the levels into one map per channel, and searches for settings
 * by trial. A trial writes a setting into m_state, redraws the maps and judges the channel means
 * predicted from them. The searches leave m_state and the maps at their last trial, which need not
 * be the best one, so the caller must store the returned value.
 */
#include "analysis/exposure/positive/positive_analysis.h"

#include "analysis/exposure/positive/hue_search.h"

namespace dravix {
namespace {

// The smaller the scale, the further the shadow adjustment reaches.
constexpr int kDocumentShadowScale = 7;
constexpr int kFadedShadowScale = 10;

constexpr double kMiddleGrayLevel = 11796.48;  // 18 percent

constexpr double kFadedWhitePercent = 2.0;
constexpr double kFadedBlackPercent = 0.1;

}  // namespace

TautoColorPositive::TautoColorPositive(cParamRoot* root, double highlightHueScale) : TautoAnalysis(root)
{
    // Must precede presentPoints(), which reads the scale.
    m_scales.hue[kHighlightHue] = highlightHueScale;
    m_points = presentPoints();
}

void TautoColorPositive::setScanType(int scanType)
{
    // The faded-colour setting is read only now, so it has to be set beforehand.
    m_scales.shadow = scanType != 0 ? kDocumentShadowScale : isFadedColor() ? kFadedShadowScale : kPhotoShadowScale;
}

TautoColorPositive::Points TautoColorPositive::presentPoints() const
{
    const auto pointsOf = [this](HueRange range) { return pointsFromHue(range, getHue(range), m_scales.hue[range]); };
    return {pointsFromHighlightAdjust(adjustments().highlight),
            pointsFromShadowAdjust(adjustments().shadow, m_scales.shadow), pointsOf(kHighlightHue),
            pointsOf(kMidtoneHue), pointsOf(kShadowHue)};
}

void TautoColorPositive::tryPresentSettings()
{
    m_points = presentPoints();
    drawChannelMaps();
}

void TautoColorPositive::drawChannelMaps()
{
    // The channel with the lowest white keeps the common white point and the others get a higher
    // one: a tenth of the full range above the lowest turns 50000 into about 55000. The channel
    // with the highest black keeps the common black point and the others get a lower one: with
    // 1000 in common and blacks of 300 and 200, the second starts at 900.
    const int lowestWhite = std::ranges::min(m_points.channelWhite);
    const int highestBlack = std::ranges::max(m_points.channelBlack);
    // 64 bits wide, because the product of two 16-bit levels can overflow an int.
    const int64_t whitePoint = m_points.white.input;
    for (size_t channel = 0; channel < m_maps.size(); ++channel)
        drawClip(m_maps[channel], m_points.black.input + m_points.channelBlack[channel] - highestBlack,
                 saturateTo(whitePoint + (m_points.channelWhite[channel] - lowestWhite) * whitePoint / kMaxSample));

    // Composing curves does not commute, so the order of ramp, channel gamma, output range and
    // midtone gamma matters.
    applyChannelGammas();
    for (Ttonemap& map : m_maps) {
        applyOutputRange(map);
        applyMidtoneGamma(map);
    }
}

// A map that is known to be the identity costs the stage nothing.
void TautoColorPositive::drawClip(Ttonemap& map, int black, int white)
{
    if (black == 0 && white == kMaxSample)
        map.setIdentity();
    else
        map.setClip(black, white);
}

void TautoColorPositive::applyChannelGammas()
{
    for (size_t channel = 0; channel < m_maps.size(); ++channel) {
        // The gamma would be 1; skipping it also leaves an identity map untouched.
        if (m_points.channelMid[channel] == kNeutralMidpoint)
            continue;
        m_scratch.setGammaWithToe(double(m_points.channelMid[channel]) / kNeutralMidpoint, kMaxToeSlope);
        m_maps[channel].compose(m_scratch);
    }
}

void TautoColorPositive::applyOutputRange(Ttonemap& map) const
{
    if (m_points.black.output != 0 || m_points.white.output != kMaxSample)
        map.remapRange(0, kMaxSample, m_points.black.output, m_points.white.output);
}

// From gamma 0.5 at midtone -100 to gamma 2 at 100.
void TautoColorPositive::applyMidtoneGamma(Ttonemap& map)
{
    const int midtone = adjustments().midtone;
    if (midtone == 0)
        return;
    // The curve is computed again only when the midtone changes. Midtone 50 gives gamma 1.5, and
    // -50 gives 1 - 0.5 / 2 = 0.75. The remembered midtone starts at 0, which never gets this far,
    // so the first use always draws the curve.
    if (std::exchange(m_midtoneOfGamma, midtone) != midtone)
        m_midtoneGamma.setGammaWithToe(1 + midtone * 0.01 / (midtone < 0 ? 2 : 1), kMaxToeSlope);
    map.compose(m_midtoneGamma);
}

void TautoColorPositive::solve(AnalysisRequest request)
{
    // Faded colour is restored as a whole, whichever of exposure and colour was requested.
    if (isFadedColor())
        analyzeFadedColor();
    else
        analyzeExposureAndColor(request);
}

PerChannel<int> TautoColorPositive::lowPercentiles(double percent) const
{
    const auto& [red, green, blue] = m_histograms;
    return {red.lowPercentileScaled(percent), green.lowPercentileScaled(percent), blue.lowPercentileScaled(percent)};
}

PerChannel<int> TautoColorPositive::highPercentiles(double percent) const
{
    const auto& [red, green, blue] = m_histograms;
    return {red.highPercentileScaled(percent), green.highPercentileScaled(percent), blue.highPercentileScaled(percent)};
}

Hue TautoColorPositive::roundedToPoints(HueRange range, Hue hue) const
{
    return hueFromPoints(range, pointsFromHue(range, hue, m_scales.hue[range]), m_scales.hue[range]);
}

Hue TautoColorPositive::searchMidtoneHue()
{
    return searchHue([this](Hue hue) {
        m_state.hues[kMidtoneHue] = hue;
        tryPresentSettings();
        const PerChannel<double> means = predictMeans();
        // Zero when the three means are equal, that is, when the image is grey on average.
        return squaredDistance(means, meanOf(means));
    });
}

double TautoColorPositive::midtoneError(int midtone, bool withGamma)
{
    m_state.adjustments.midtone = midtone;
    tryPresentSettings();
    if (withGamma)
        for (Ttonemap& map : m_maps)
            applyMidtoneGamma(map);
    return squaredDistance(predictMeans(), kMiddleGrayLevel);
}

int TautoColorPositive::searchMidtone(const MidtoneWalk& walk)
{
    int midtone = 0;
    double best = midtoneError(midtone, walk.withGamma);
    const auto tryStep = [&](int step) {
        const double error = midtoneError(midtone + step, walk.withGamma);
        // A refused step leaves midtone and best as they were, though m_state keeps the refused
        // value.
        if (error > best || (error == best && !walk.crossesPlateaus))
            return false;
        best = error;
        midtone += step;
        return true;
    };

    // The bound is tested after the step, so it lies one step inside the limit: with step 5 and a
    // limit of 100 the walk ends at 95 at the latest.
    const int upper = walk.upper >= kMaxAdjustment ? kMaxAdjustment - walk.step : walk.upper;
    while (tryStep(walk.step) && midtone < upper) {
    }
    const int lower = std::max(walk.lower, 2 * walk.step - kMaxAdjustment);
    // After a climb without plateaus the first step down meets a value already found worse, and
    // the walk ends. With crossesPlateaus it may go back over equal errors and beyond.
    while (midtone > lower && tryStep(-walk.step)) {
    }
    return midtone;
}

// Dyes fade unevenly, so each channel is stretched between its own black and white points, and whatever cast is left
// in the middle is taken out in full.
void TautoColorPositive::restoreFadedColor(const HueScales& hueScales, const MidtoneWalk& walk)
{
    m_scales.hue = hueScales;
    const PerChannel<int> whites = highPercentiles(kFadedWhitePercent);
    const PerChannel<int> blacks = lowPercentiles(kFadedBlackPercent);
    // The midtone hue starts neutral, and its search then works on channels already stretched by
    // the other two hues.
    m_state.hues = {hueFromPoints(kHighlightHue, whites, hueScales[kHighlightHue]), Hue{},
                    hueFromPoints(kShadowHue, blacks, hueScales[kShadowHue])};
    // The brightest white sets the highlight, but only half the highest black sets the shadow:
    // blacks of 2000, 2600 and 3000 give 1500.
    m_state.adjustments = {.highlight = highlightFromWhitePoint(std::ranges::max(whites)),
                           .shadow = shadowFromBlackPoint(std::ranges::max(blacks) / 2, m_scales.shadow)};

    // Rounded before the midtone search, so that the midtone is fitted to the hue that will be
    // kept.
    m_state.hues[kMidtoneHue] = roundedToPoints(kMidtoneHue, searchMidtoneHue());
    m_state.adjustments.midtone = searchMidtone(walk);
    for (HueRange range : kHueRanges)
        m_state.hues[range] = roundedToPoints(range, getHue(range));
}

}  // namespace dravix
