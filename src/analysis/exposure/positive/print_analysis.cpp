/*
 * Chooses the white point, black point and colour cast of a print from its histograms, and
 * translates highlight and shadow adjustments to and from brightness and contrast. Those two are
 * not stored: the getters derive them from the adjustments and the setters write the adjustments,
 * so the views cannot drift apart. Device values pass through mapRange() into the defaults. The
 * analysis writes its results straight into m_state, while presets, user and device values go
 * through the setters of the adjustments.
 */
#include "analysis/exposure/positive/print_analysis.h"

#include "dravix/enums.h"

namespace dravix {
namespace {

constexpr double kHighlightHueScale = 0.45;

// The device states its white target and black offset on this scale.
constexpr int kDeviceRange = 2000;

// Brightness and contrast. Below the knee the white point has reached the top, and brightness dulls the whites instead.
constexpr int kLowestControl = -127;
constexpr int kHighestControl = 128;
// The knee is fractional and brightness is whole, so -25 still moves the white point while -26
// already dulls the output white.
constexpr double kBrightnessKnee = -25.4;
constexpr double kBrightestWhitePoint = 0.25 * kMaxSample;
constexpr double kDullestOutputWhite = 0.75 * kMaxSample;

constexpr int kMildPresetMidtone = 33;
constexpr int kStrongPresetMidtone = 67;
constexpr double kDarkerWhiteFactor = 1.1;
constexpr double kDarkestWhiteFactor = 1.2;

// Automatic exposure. The percentages are shares of the pixels.
constexpr double kWhitePercent = 0.5;
constexpr double kBlackPercent = 0.1;
// Keeps an image without real blacks from being darkened much: percentiles of 5000, 4200 and 6100
// give 4200, which is cut to 1507.
constexpr int kHighestBlackPoint = 1507;
constexpr int kLowestPlainWhitePoint = 45874;  // 70 percent
constexpr int kFallbackRedBin = 3264;
constexpr int kDarkImageBins = Thistogram::kBins / 2;
constexpr int kPaperWindowBins = 500;
// With all three channels clipped, the window in which paper is sought grows to 500 + 3 * 12 = 536
// bins.
constexpr int kExtraBinsPerClippedChannel = 12;
constexpr int kUsualPaperFirstBin = 3100;
constexpr int kUsualPaperEndBin = 3600;
constexpr int kSomePaperPercent = 18;
constexpr int kMuchColorPaperPercent = 35;
constexpr int kMuchGrayPaperPercent = 55;
constexpr int kMuchPaperDropLevels = 7680;
constexpr int kSomeColorPaperDropLevels = 3840;
constexpr int kSomeGrayPaperDropLevels = 1280;
// A cast may well belong to the scene, so most of it stays.
constexpr double kCastDivisor = 3;

constexpr HueScales kFadedHueScales = {0.5, 0.5, 0.1};
constexpr int kFadedMidtoneStep = 20;

// Maps one range onto another, holds the result at the ends, and rounds it.
int mapRange(double value, double inStart, double inEnd, double outStart, double outEnd)
{
    // An empty input range would divide by zero below.
    if (inStart == inEnd)
        return roundHalfUp(outEnd);
    // Either range may run downward: 64 on a scale of 0 to 128, mapped from 52428 down to
    // 16383.75, gives 34406.
    return roundHalfUp(outStart + std::clamp((value - inStart) / (inEnd - inStart), 0.0, 1.0) * (outEnd - outStart));
}

// The bins of the channels' white points. A channel without light takes after the others.
PerChannel<int> whiteBins(const PerChannel<int>& whites)
{
    PerChannel<int> bins;
    std::ranges::transform(whites, bins.begin(), [](int white) { return white / Thistogram::kLevelsPerBin; });
    // Filled in place. Bins of 0, 3000 and 2800 give red 2800, the lower of the other two. If two
    // channels are empty, each sees the other's zero and both stay empty.
    for (size_t channel = 0; channel < bins.size(); ++channel)
        if (bins[channel] == 0)
            bins[channel] = std::min(bins[(channel + 1) % 3], bins[(channel + 2) % 3]);
    // A zero left here means that at least two channels had no light. For a wholly black image the
    // bins become 3264, 0 and 0, and brightEndBin() gives 1305.
    if (std::ranges::min(bins) == 0)
        bins[0] = kFallbackRedBin;
    return bins;
}

// Blue contributes least to where the image's bright end lies.
int brightEndBin(const PerChannel<int>& bins) { return (2 * bins[0] + 2 * bins[1] + bins[2]) / 5; }

// The share is cut to a whole percent, so 18.9 counts as 18 and does not exceed a limit of 18. The
// divisor is at least 1, which covers an empty histogram.
int wholePercentBetween(const Thistogram& histogram, int firstBin, int endBin)
{
    return static_cast<int>(histogram.countBetween(firstBin, endBin) * 100 / std::max<uint64_t>(histogram.total(), 1));
}

}  // namespace

// The defaults are set in the body because a call to defaultAdjustments() from the base
// constructor would not reach this class's override.
TautoColorPrint::TautoColorPrint(cParamRoot* root) : TautoColorPositive(root, kHighlightHueScale)
{
    m_state.adjustments = defaultAdjustments();
    provide({kParamCrudeExposure, kParamBrightness, kParamContrast});
    listenSync({kParamADFEnabled, kParamPrintWhiteTarget, kParamPrintBlackOffset});
}

ParamValue TautoColorPrint::get(ParamKey key)
{
    switch (key) {
    case kParamBrightness: return getBrightness();
    case kParamContrast: return getContrast();
    case kParamCrudeExposure: return m_crudeExposure;
    default: return {};
    }
}

void TautoColorPrint::set(ParamKey key, ParamValue value)
{
    switch (key) {
    case kParamBrightness: return setBrightness(value.asInt());
    case kParamContrast: return setContrast(value.asInt());
    case kParamCrudeExposure: return applyPreset(value.asInt());
    default: return;
    }
}

void TautoColorPrint::changed(ParamKey key)
{
    switch (key) {
    case kParamPrintWhiteTarget: return takeWhiteTarget(getParam(key));
    case kParamPrintBlackOffset: return takeBlackOffset(getParam(key));
    case kParamADFEnabled:
        // Only a real change resets the shadow, so a repeated notice does not wipe out the user's
        // value. The flag flips first because defaultAdjustments() reads it.
        if (m_adfEnabled != getParamBool(key)) {
            m_adfEnabled = !m_adfEnabled;
            setShadowAdjust(defaultAdjustments().shadow);
        }
        return;
    default: return TautoColorPositive::changed(key);
    }
}

// The device's values replace an adjustment only while that still has its built-in default.
void TautoColorPrint::takeWhiteTarget(int deviceValue)
{
    // The scale runs downward: 1000 gives kMaxSample and 1200 gives 52428, the built-in default.
    // The target is stored before defaultAdjustments() reads it.
    m_whiteTarget = mapRange(deviceValue, 0, kDeviceRange, 2 * kMaxSample, 0);
    if (adjustments().highlight == highlightFromWhitePoint(kDefaultWhiteTarget))
        setHighlightAdjust(defaultAdjustments().highlight);
}

void TautoColorPrint::takeBlackOffset(int deviceValue)
{
    // The offset is signed: 1000 means none, 950 gives 3277, and values above 1000 turn negative.
    // While the feeder is off, defaultAdjustments() leaves it out.
    m_blackOffset = mapRange(deviceValue, 0, kDeviceRange, kMaxSample, -kMaxSample);
    if (adjustments().shadow == 0)
        setShadowAdjust(defaultAdjustments().shadow);
}

Adjustments TautoColorPrint::defaultAdjustments() const
{
    return {.highlight = highlightFromWhitePoint(m_whiteTarget),
            .shadow = shadowFromBlackPoint(m_adfEnabled ? m_blackOffset : 0, m_scales.shadow)};
}

// A preset starts from the reset settings, so that presets do not pile up.
void TautoColorPrint::applyPreset(int preset)
{
    m_crudeExposure = preset;
    fire(kParamResetTone);
    // Unlike defaultAdjustments(), a preset applies the black offset whether or not the feeder is
    // on.
    setShadowAdjust(shadowFromBlackPoint(m_blackOffset, m_scales.shadow));
    fire(kParamShadow);

    if (preset == CE_DARKEST || preset == CE_DARKER) {
        const double factor = preset == CE_DARKEST ? kDarkestWhiteFactor : kDarkerWhiteFactor;
        // A higher white point darkens the print. From an input of 52428 the two factors give
        // 57670 and 62913.
        setHighlightAdjust(highlightFromWhitePoint(truncateTo(m_points.white.input * factor)));
        setMidtoneAdjust(preset == CE_DARKEST ? -kStrongPresetMidtone : -kMildPresetMidtone);
        fire({kParamHighlight, kParamMidtoneGamma});
    } else if (preset == CE_LIGHTEST || preset == CE_LIGHTER) {
        setMidtoneAdjust(preset == CE_LIGHTEST ? kStrongPresetMidtone : kMildPresetMidtone);
        fire(kParamMidtoneGamma);
    }
}

// Inverts setBrightness(). An input at the top leaves only the output white to vary, so that case
// comes first. A highlight of 0 lands on the knee and reads as -25.
int TautoColorPrint::getBrightness() const
{
    const CurveEnd white = pointsFromHighlightAdjust(adjustments().highlight);
    if (white.input == kMaxSample)
        return mapRange(white.output, kMaxSample, kDullestOutputWhite, kBrightnessKnee, kLowestControl);
    // With the default target of 52428, an input of 34406 lies halfway to the brightest white
    // point and reads as 64.
    if (white.input < m_whiteTarget)
        return mapRange(white.input, m_whiteTarget, kBrightestWhitePoint, 0, kHighestControl);
    return mapRange(white.input, m_whiteTarget, kMaxSample, 0, kBrightnessKnee);
}

void TautoColorPrint::setBrightness(int brightness)
{
    if (brightness <= kBrightnessKnee) {
        const int outputWhite = mapRange(brightness, kBrightnessKnee, kLowestControl, kMaxSample, kDullestOutputWhite);
        return setHighlightAdjust(highlightFromOutputWhite(outputWhite));
    }
    // Brightness 0 stands for the device's white target, not for a highlight of 0. The ways up and
    // down from the target differ in length, so each has its own slope.
    const int whitePoint = brightness > 0
                               ? mapRange(brightness, 0, kHighestControl, m_whiteTarget, kBrightestWhitePoint)
                               : mapRange(brightness, 0, kBrightnessKnee, m_whiteTarget, kMaxSample);
    setHighlightAdjust(highlightFromWhitePoint(whitePoint));
}

// The sign tells which end of the curve moved: a raised output black reads as negative contrast, a
// clipped input black as positive.
int TautoColorPrint::getContrast() const
{
    const CurveEnd black = pointsFromShadowAdjust(adjustments().shadow, m_scales.shadow);
    const double reach = 1.0 / m_scales.shadow * kMaxSample;
    return black.input == 0 ? mapRange(black.output, 0, 2 * reach, 0, kLowestControl)
                            : mapRange(black.input, 0, reach, 0, kHighestControl);
}

void TautoColorPrint::setContrast(int contrast)
{
    // Divided in floating point, since whole numbers would cut the quotient to 0. With a shadow
    // scale of 4, contrast 64 gives a black point of 8192.
    const double reach = 1.0 / m_scales.shadow * kMaxSample;
    if (contrast > 0)
        setShadowAdjust(shadowFromBlackPoint(mapRange(contrast, 0, kHighestControl, 0, reach), m_scales.shadow));
    else
        setShadowAdjust(shadowFromOutputBlack(mapRange(contrast, 0, kLowestControl, 0, 2 * reach), m_scales.shadow));
}

void TautoColorPrint::drawToneMaps()
{
    TautoColorPositive::drawToneMaps();
    // Built from the shared black and white points, not from those of a channel, so a hue does not
    // tint or shift the grey curve.
    drawClip(m_grayMap, m_points.black.input, m_points.white.input);
    applyOutputRange(m_grayMap);
    applyMidtoneGamma(m_grayMap);
}

void TautoColorPrint::analyzeExposureAndColor(AnalysisRequest request)
{
    // The lowest of the three percentiles is used, so the other channels lose no more pixels to
    // black than the one that sets it.
    const int blackPoint = std::min(std::ranges::min(lowPercentiles(kBlackPercent)), kHighestBlackPoint);
    m_state.adjustments.highlight = highlightFromWhitePoint(findWhitePoint());
    m_state.adjustments.shadow = shadowFromBlackPoint(blackPoint, m_scales.shadow);
    // Cleared even when only the exposure is requested, and before the search, so that no old hue
    // enters it.
    m_state.hues = {};
    if (request.color) {
        const Hue cast = searchMidtoneHue();
        // A cast of (0.3, -0.15) leaves a hue of (0.1, -0.05), which is then rounded.
        m_state.hues[kMidtoneHue] = roundedToPoints(kMidtoneHue, {cast.x / kCastDivisor, cast.y / kCastDivisor});
    }
    // Set last, so that no midtone from the hue search remains.
    m_state.adjustments.midtone = 0;
}

// Where much of the image lies just below its bright end, that is paper, and the white point drops so that it comes
// out clean. Any other image is brightened only so far.
int TautoColorPrint::findWhitePoint() const
{
    const PerChannel<int> whites = highPercentiles(kWhitePercent);
    const int brightest = std::ranges::max(whites);
    const PerChannel<int> bins = whiteBins(whites);
    const int brightBin = brightEndBin(bins);
    if (brightBin >= kDarkImageBins) {
        const Thistogram& green = m_histograms[1];
        const auto clipped = std::ranges::count(bins, Thistogram::kBins - 1);
        const int window = kPaperWindowBins + kExtraBinsPerClippedChannel * static_cast<int>(clipped);
        const int paperPercent = wholePercentBetween(green, brightBin - window, brightBin);
        // The fallback in whiteBins() can lift brightBin above all measured whites: bins of 3264,
        // 1900 and 0 give 2065. The limit holds the level at the brightest one measured.
        const int paperLevel = std::min(brightBin * Thistogram::kLevelsPerBin, brightest);
        const int smallDrop = m_state.monochrome ? kSomeGrayPaperDropLevels : kSomeColorPaperDropLevels;

        // In colour, a paper level of 56000 with 40 percent in the window gives 56000 - 7680 =
        // 48320; with 30 percent it gives 52160. In monochrome the large drop needs more than 55
        // percent.
        if (paperPercent > (m_state.monochrome ? kMuchGrayPaperPercent : kMuchColorPaperPercent))
            return paperLevel - kMuchPaperDropLevels;
        if (paperPercent > kSomePaperPercent)
            return paperLevel - smallDrop;
        // Here the bright end lies above the usual paper bins, so paper may have missed the
        // window. It is sought in its usual place, and the drop counts from the brightest white.
        if (brightBin > kUsualPaperEndBin &&
            wholePercentBetween(green, kUsualPaperFirstBin, kUsualPaperEndBin) > kSomePaperPercent)
            return brightest - smallDrop;
    }
    // Whites at 20000 give 45874, so a dark print stays fairly dark. The paper cases above return
    // without this floor.
    return std::max(brightest, kLowestPlainWhitePoint);
}

void TautoColorPrint::analyzeFadedColor() { restoreFadedColor(kFadedHueScales, {.step = kFadedMidtoneStep}); }

}  // namespace dravix
