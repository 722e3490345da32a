/*
 * Analyses a slide in a fixed order: white point, highlight hue, midtone, then shadow, where the
 * later searches build on what the earlier steps put into m_state. The tone maps drawn here leave
 * out the white end, which getChannelWhitePoints() hands out instead. For faded colour both the
 * drawing and the analysis go to the shared code of the base class.
 */
#include "analysis/exposure/positive/transparency_analysis.h"

#include <memory>

namespace dravix {
namespace {

constexpr double kHighlightHueScale = 0.22;
constexpr HueScales kAnalysedHueScales = {kHighlightHueScale, 0.2, 0.05};
constexpr HueScales kFadedHueScales = {1.3, 0.5, 0.1};

// The percentages are shares of the pixels.
constexpr double kWhitePercent = 0.05;
constexpr double kBlackPercent = 0.1;
constexpr double kStrongestHighlightHue = 0.15;

constexpr double kDefaultMidtoneReach = 0.4;
constexpr int kMidtoneStep = 8;
constexpr int kFadedMidtoneStep = 20;

constexpr int kDarkEnoughLevel = 26;  // density 3.4
constexpr int kShadowStep = 10;
constexpr int kDeepestShadow = -90;
constexpr double kShadowSearchToeSlope = 6.0;

// A dark slide is meant to be dark: its white point comes only part of the way down.
int liftedWhitePoint(int brightest)
{
    // With the brightest level at a quarter of the full size, the white point becomes three
    // eighths. Below a sixth, the floor of one third takes over.
    constexpr int kHalf = Ttonemap::kFullSize / 2;
    constexpr int kThird = Ttonemap::kFullSize / 3;
    return brightest >= kHalf ? brightest : std::max(brightest + (kHalf - brightest) / 2, kThird);
}

}  // namespace

TautoColorTransparency::TautoColorTransparency(cParamRoot* root) : TautoColorPositive(root, kHighlightHueScale) {}

// Shifts the three channel points together, which keeps their differences and thus the hue. Points
// of 60000, 50000 and 40000 with a white input of 45000 and a full output become 55000, 45000 and
// 35000. A lowered output white raises the mean above kMaxSample.
PerChannel<int> TautoColorTransparency::getChannelWhitePoints() const
{
    const auto [red, green, blue] = m_points.channelWhite;
    const int shift = m_points.white.input + (kMaxSample - m_points.white.output) - (red + green + blue) / 3;
    return {red + shift, green + shift, blue + shift};
}

void TautoColorTransparency::drawChannelMaps()
{
    if (isFadedColor())
        return TautoColorPositive::drawChannelMaps();

    for (Ttonemap& map : m_maps)
        map.setIdentity();
    applyChannelGammas();

    // At most one of the two black values differs from 0, so one branch is enough. With neither
    // set, the maps already hold all they need.
    if (m_points.black.input != 0)
        m_scratch.setClip(m_points.black.input, kMaxSample);
    else if (m_points.black.output != 0)
        m_scratch.drawSegment(0, m_points.black.output, kMaxSample, kMaxSample);
    else
        return;
    for (Ttonemap& map : m_maps)
        map.compose(m_scratch);
}

void TautoColorTransparency::analyzeExposureAndColor(AnalysisRequest request)
{
    m_scales.hue = kAnalysedHueScales;
    const PerChannel<int> whites = highPercentiles(kWhitePercent);
    // Also puts midtone and shadow back to their initial values before the searches below set
    // them.
    m_state.adjustments = {.highlight = highlightFromWhitePoint(liftedWhitePoint(std::ranges::max(whites)))};
    m_state.hues = {};
    if (request.color) {
        const Hue cast = hueFromPoints(kHighlightHue, whites, kHighlightHueScale);
        m_state.hues[kHighlightHue] = roundedToPoints(kHighlightHue, cast.limitedTo(kStrongestHighlightHue));
    }
    m_state.adjustments.midtone = searchMidtone(
        {.step = kMidtoneStep, .upper = highestMidtone(), .lower = 0, .crossesPlateaus = true, .withGamma = true});
    searchShadow();
}

// A parameter of 0 selects the default reach of 0.4; 0.25 would allow a quarter of kMaxAdjustment.
int TautoColorTransparency::highestMidtone() const
{
    const double reach = getParamDouble(kParamSlideAnalysisParam);
    return truncateTo((reach != 0 ? reach : kDefaultMidtoneReach) * kMaxAdjustment);
}

// Deepens the shadow until the darkest pixels are black enough. A gamma stands in for the stage's midtone curve, and
// the first look is through the maps as the midtone search left them.
void TautoColorTransparency::searchShadow()
{
    // Built once, before the loop, because drawChannelMaps() overwrites m_scratch. A midtone of 40
    // gives a gamma of 1.4, and a negative one counts as 0.
    const auto lightened = std::make_unique<PerChannel<Thistogram>>();
    m_scratch.setGammaWithToe(1 + 0.01 * std::max(adjustments().midtone, 0), kShadowSearchToeSlope);
    for (size_t channel = 0; channel < m_maps.size(); ++channel)
        (*lightened)[channel].buildThroughLut(m_scratch, m_histograms[channel]);

    Thistogram predicted;
    const auto darkestLevel = [&] {
        int sum = 0;
        for (size_t channel = 0; channel < m_maps.size(); ++channel) {
            predicted.buildThroughLut(m_maps[channel], (*lightened)[channel]);
            sum += predicted.lowPercentileScaled(kBlackPercent);
        }
        // The mean is cut to a whole level, so a sum of 80 gives 26 and ends the search.
        return sum / 3;
    };
    // The limit is tested before each step of 10, so the shadow goes from 0 to -90 in nine steps
    // at most, even if the slide never gets dark enough.
    while (adjustments().shadow > kDeepestShadow && darkestLevel() > kDarkEnoughLevel) {
        m_state.adjustments.shadow -= kShadowStep;
        tryPresentSettings();
    }
}

void TautoColorTransparency::analyzeFadedColor()
{
    restoreFadedColor(kFadedHueScales, {.step = kFadedMidtoneStep, .crossesPlateaus = true});
}

}  // namespace dravix
