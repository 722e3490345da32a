#include "analysis/exposure/negative/negative_analysis.h"

#include <map>

#include "analysis/exposure/negative/print_curves.h"

namespace dravix {
namespace {

// A hue of length 1 shifts a channel by this density.
constexpr double kDensityPerHue = 0.3;
// The hue that suits the usual colour film; the user's hue counts from here.
constexpr Hue kHueOffset = {0.1, -0.15};
constexpr double kPerSin120Degrees = 1.154701076758754;

// Levels of the positive.
constexpr int kNearlyBlack = 393;
constexpr int kNearlyWhiteInColor = 58982;
constexpr int kNearlyWhiteInMonochrome = 55705;

// The reach of a search for the balance, as a density. A dense negative, which needs little exposure, gets a finer
// second search.
constexpr double kBalanceReach = 0.2;
constexpr double kFineBalanceReach = 0.05;
constexpr double kDenseNegativeExposure = 0.08;

// Beyond the onset, on either side of midtone 0, the contrast follows the exposure, and in full at these midtones.
constexpr int kContrastOnsetMidtone = 20;
constexpr int kThinNegativeMidtone = 50;
constexpr int kDenseNegativeMidtone = -80;
constexpr int kThinNegativeHighlight = -25;
constexpr int kThinNegativeShadow = -20;
constexpr int kDenseNegativeLift = 30;  // of highlight and shadow alike

double midtoneToDensity(int midtone) { return midtone * 0.01 + kNormalExposureDensity; }
int densityToMidtone(double density) { return truncateTo<int16_t>((density - kNormalExposureDensity) * 100); }

double luminance(const PerChannel<double>& levels) { return 0.3 * levels[0] + 0.59 * levels[1] + 0.11 * levels[2]; }

TphotoTonemap makeColorCurve(double step)
{
    return {Ttonemap::kFullSize, kColorFilmCurve, step != 0 ? step : kColorFilmDensityStep, kFirstHighlightPoint};
}

}  // namespace

TautoColorNegative::TautoColorNegative(cParamRoot* root, double densityStep)
    : TautoAnalysis(root),
      m_colorCurves{makeColorCurve(densityStep), makeColorCurve(densityStep), makeColorCurve(densityStep)},
      m_monochromeCurve(Ttonemap::kFullSize, kMonochromeFilmCurve,
                        densityStep != 0 ? densityStep : kMonochromeFilmDensityStep, kFirstHighlightPoint)
{
}

void TautoColorNegative::setDensityOffset(size_t index, double density)
{
    m_offsets[index] = density;
    m_changed = true;
}

void TautoColorNegative::clearStatistics()
{
    TautoAnalysis::clearStatistics();
    m_brightest.clear();
}

void TautoColorNegative::addPixel(const TrgbMaxList::Pixel& pixel)
{
    for (size_t channel = 0; channel < pixel.size(); ++channel)
        m_histograms[channel].add(pixel[channel]);
    m_brightest.offer(pixel);
}

void TautoColorNegative::drawToneMaps()
{
    const auto [highlight, shadow, midtone] = adjustments();
    if (m_state.monochrome)
        drawMonochromeMaps(midtoneToDensity(midtone), highlight * 0.01, shadow * 0.01);
    else
        drawColorMaps(midtoneToDensity(midtone), highlight * 0.01, shadow * 0.01);
}

void TautoColorNegative::drawColorMaps(double density, double highlight, double shadow)
{
    const Hue hue = getHue(kMidtoneHue);
    const PerChannel<double> shares = Hue{hue.x + kHueOffset.x, hue.y + kHueOffset.y}.channelShares();
    for (size_t channel = 0; channel < m_maps.size(); ++channel) {
        const double shift = m_offsets[1 + channel] + m_offsets[0] + kDensityPerHue * shares[channel] + density;
        m_colorCurves[channel].setDensityCurve(shift, highlight, shadow);
        m_maps[channel].assign(m_colorCurves[channel]);
    }
}

// One curve for all three channels, which the hue of the highlights then tints.
void TautoColorNegative::drawMonochromeMaps(double density, double highlight, double shadow)
{
    m_monochromeCurve.setDensityCurve(density + m_offsets[0], highlight, shadow);
    const PerChannel<double> shares = getHue(kHighlightHue).channelShares();
    for (size_t channel = 0; channel < m_maps.size(); ++channel) {
        m_maps[channel].assign(m_monochromeCurve);
        if (shares[channel] == 0)
            continue;
        Ttonemap tint;
        tint.setGamma(1 + 2 * kDensityPerHue * shares[channel]);
        m_maps[channel].compose(tint);
    }
}

// The first search for the balance sees the positive at the midtone that the user left. With faded colour it sees it
// at the normal one, and the balance only serves to find the exposure.
void TautoColorNegative::solve(AnalysisRequest)
{
    m_state.adjustments = {.midtone = isFadedColor() ? 0 : adjustments().midtone};
    if (m_state.monochrome)
        solveMonochrome();
    else
        solveColor();
    setMidtoneAdjust(adjustments().midtone);
    if (isFadedColor())
        m_state.hues = {};
}

void TautoColorNegative::solveColor()
{
    const Balance rough = balanceColor({}, kBalanceReach, 2);

    // The search can swing between two exposures until its steps run out.
    std::map<int, Measurement> seenAtMidtone;
    const double density = solveColorExposure([&](double trial) {
        setExposure(trial);
        const auto [entry, isNew] = seenAtMidtone.try_emplace(adjustments().midtone);
        if (isNew)
            entry->second = measureColor();
        return entry->second;
    });

    setExposure(density);
    balanceColor(rough, density < kDenseNegativeExposure ? kFineBalanceReach : kBalanceReach, 1);
}

void TautoColorNegative::solveMonochrome()
{
    m_state.hues = {};
    const auto remeasure = [this](double trial) { return measureMonochrome(m_offsets[0] + trial); };
    const auto measure = [&](double trial) {
        setExposure(trial);
        return remeasure(trial);
    };
    m_state.adjustments.midtone = densityToMidtone(m_offsets[0] + solveMonochromeExposure(measure, remeasure));
}

// The contrast follows the exposure: dense negatives are printed harder at the top and softer at the bottom, and thin
// ones the other way round. The midtone may leave its range meanwhile.
void TautoColorNegative::setExposure(double density)
{
    const int midtone = densityToMidtone(density);
    const auto bend = [midtone](int whenThin) {
        if (midtone > 0)
            return Ttonemap::mapLinear(midtone, kContrastOnsetMidtone, kThinNegativeMidtone, 0, whenThin);
        return Ttonemap::mapLinear(midtone, -kContrastOnsetMidtone, kDenseNegativeMidtone, 0, kDenseNegativeLift);
    };
    m_state.adjustments = {
        .highlight = bend(kThinNegativeHighlight), .shadow = bend(kThinNegativeShadow), .midtone = midtone};
}

Measurement TautoColorNegative::measureColor()
{
    drawToneMaps();
    PerChannel<double> means, notBright, dark;
    const PerChannel<Thistogram>& positive = predictHistograms();
    for (size_t channel = 0; channel < positive.size(); ++channel) {
        means[channel] = positive[channel].meanScaled();
        notBright[channel] = positive[channel].cumulativePercentAt(kNearlyWhiteInColor);
        dark[channel] = positive[channel].cumulativePercentAt(kNearlyBlack);
    }
    return {luminance(means) / Ttonemap::kFullSize, 100 - std::ranges::max(notBright), meanOf(dark)};
}

Measurement TautoColorNegative::measureMonochrome(double density)
{
    m_state.adjustments.midtone = densityToMidtone(density);
    drawToneMaps();
    const Thistogram& positive = predictHistograms()[0];
    return {positive.meanScaled() / Ttonemap::kFullSize, 100 - positive.cumulativePercentAt(kNearlyWhiteInMonochrome),
            positive.cumulativePercentAt(kNearlyBlack)};
}

// Sets the hue, and returns the balance as it was found, before the pull toward the film base.
Balance TautoColorNegative::balanceColor(const Balance& start, double reach, int rounds)
{
    const Balance found =
        searchBalance(start, reach, rounds, [this](const Balance& trial) { return colorCastError(trial); });
    setBalance(pulledTowardFilmBase(found, m_brightest.mean()));
    return found;
}

// The spread of the densities of the positive's channel means.
double TautoColorNegative::colorCastError(const Balance& balance)
{
    setBalance(balance);
    drawToneMaps();
    return squaredDistance(balanceOfLevels(predictMeans()), 0);
}

void TautoColorNegative::setBalance(const Balance& balance)
{
    const double mean = meanOf(balance);
    const double x = (mean - balance[0]) / kDensityPerHue - kHueOffset.x;
    const double y = (-0.5 * x - (mean - balance[1]) / kDensityPerHue) * kPerSin120Degrees - kHueOffset.y;
    setHue({x, y}, kMidtoneHue);
}

}  // namespace dravix
