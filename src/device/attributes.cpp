// Which key answers which value of the scanner's attribute blocks.
#include "device/attributes.h"

namespace dravix {
namespace {

// Keys that follow one another, as the values of a block do.
struct KeyRun {
    // Both ends belong to the run. The keys must stay consecutive in ParamKey and in the order of
    // the values they answer, since indexOf turns the distance from `first` into an array index.
    ParamKey first, last;

    // Not explicit, so that a single key can stand among the runs in the lists below.
    constexpr KeyRun(ParamKey only) : first(only), last(only) {}
    constexpr KeyRun(ParamKey from, ParamKey to) : first(from), last(to) {}

    constexpr bool holds(ParamKey key) const { return key >= first && key <= last; }
    // Checks nothing: it gives a usable index only for a key that `holds` accepts.
    // kParamSharpGain0 gives 0 and kParamSharpGain4 gives 4.
    constexpr int indexOf(ParamKey key) const { return key - first; }
};

constexpr KeyRun kSharpGains{kParamSharpGain0, kParamSharpGain4};
constexpr KeyRun kSharpThresholds{kParamSharpThreshold0, kParamSharpThreshold4};
constexpr KeyRun kSharpStrengths{kParamSharpStrength0, kParamSharpStrength4};
constexpr KeyRun kPrintCurves{kParamPrintGammaRed, kParamPrintBlackBlue};  // gammas, gains, blacks
constexpr KeyRun kNegCurves{kParamNegBlackRed, kParamNegGammaBlue};        // blacks, gains, gammas, as are the next two
constexpr KeyRun kSlideCurves{kParamSlideBlackRed, kParamSlideGammaBlue};
constexpr KeyRun kThirdCurves{kParamLinearSet3Value1, kParamLinearSet3Value9};
constexpr KeyRun kPrintBands{kParamPrintCurveShadowLevel, kParamPrintMatrixShadowWidth};
constexpr KeyRun kSlideBands{kParamSlideCurveShadowLevel, kParamSlideMatrixShadowWidth};
constexpr KeyRun kSoftenAmounts{kParamSoftenRed, kParamSoftenBlue};

// clang-format off
constexpr KeyRun kProvided[] = {
    kParamPrintWhiteTarget, kParamPrintBlackOffset, kParamDeviceSrgb, kParamEnhancedColorDefault,
    kParamSmoothRebuild, kParamSmoothGain, kParamSmoothThreshold, kSharpGains, kSharpThresholds,
    kParamToneChainVariant, kParamSharp5Smooth, kParamSharp5Limit,
    kParamInterImageCoefs, kParamInterImageCoefs2, kParamNegativeAnalysisParam,
    kParamHwMatrixSupported, kParamPhotoNegativeCapable, kParamSharpGreyOnly, kParamTemplateMirror,
    kPrintCurves, kParamLidLevel, kNegCurves, kSlideCurves, kThirdCurves,
    kParamSlideBlackCommon, kParamSlideDarkThreshold, kParamSlideMatrix, kParamPrintMatrix, kPrintBands, kSlideBands,
    kParamHwMatrix, kParamSharpenCapsA, kParamSharpenCapsB, kParamDefaultBWChannel, kParamCapsSpare,
    kParamDefaultContoneResolution, kParamDefaultBrelResolution, kParamHWFirmwareVersion,
    kParamBedRegionCount, kParamBedRegions, kSharpStrengths, kParamDeepPixelAutoExposure,
    kParamLumaWeights, kParamPrintBlackGrey, kParamPrintGainGrey, kParamPrintGammaGrey,
    kParamDeviceRect, kParamDeviceRect2, kSoftenAmounts, kParamSoftenMarginLeft, kParamSoftenMarginRight,
    kParamStreakRuleCount, kParamStreakRules, kParamDustRuleCount, kParamDustRules,
    kParamNegLinearMode, kParamSlideLinearMode, kParamPrintLinearMode};

// The keys whose variant each setting chooses, in the order in which they are fired.
constexpr KeyRun kChosenByFeeder[] = {kParamPrintMatrix, kPrintBands, kPrintCurves};
constexpr KeyRun kChosenByDepth[] = {
    kParamPrintMatrix, kParamSharpenCapsB, kParamSharpenCapsA, kSharpStrengths, kParamSharpGreyOnly, kPrintCurves};
constexpr KeyRun kChosenByMedium[] = {
    kParamSharpenCapsB, kParamSharpenCapsA, kSharpStrengths,
    kParamSmoothRebuild, kParamSmoothGain, kSharpGains, kSharpThresholds, kParamSmoothThreshold,
    kParamToneChainVariant, kParamSharp5Smooth, kParamSharp5Limit,
    kParamStreakRuleCount, kParamStreakRules, kParamDustRuleCount, kParamDustRules};
// clang-format on

// The same for every scanner.
constexpr double kSlideBlackCommon = 0, kSlideDarkThreshold = 150;

// Calls the action for each key of each run, in the order listed and with the last key included,
// so a run of one key calls it once.
template <class Action>
void forEachKey(std::span<const KeyRun> runs, Action action)
{
    for (const KeyRun& run : runs) {
        for (int32_t key = run.first; key <= run.last; ++key)
            action(static_cast<ParamKey>(key));
    }
}

void fireAll(const cCollaborator& bus, std::span<const KeyRun> runs)
{
    forEachKey(runs, [&](ParamKey key) { bus.fire(key); });
}

ParamValue real(double value) { return ParamValue::fromDouble(value); }

// `index` counts through three triples of red, green and blue.
ParamValue tripleValue(const std::array<const double*, 3>& triples, int index)
{
    // The quotient picks the triple and the remainder the colour. Index 7 gives 7 / 3 = 2 and 7 %
    // 3 = 1, the green of the third triple: a black for prints, a gamma for film.
    return real(triples[index / 3][index % 3]);
}

// The film keys run from black to gamma and the print keys from gamma to black, so the two
// functions are not interchangeable, although both read the same kind of block.
ParamValue filmCurveValue(const TlinearCaps& caps, int index)
{
    return tripleValue({caps.m_black, caps.m_gain, caps.m_gamma}, index);
}

ParamValue printCurveValue(const TlinearCaps& caps, int index)
{
    return tripleValue({caps.m_gamma, caps.m_gain, caps.m_black}, index);
}

int32_t bandValue(const TshadowBands& bands, int index)
{
    // In the order of the band keys: index 2, for instance, is the level for the matrix.
    return std::array{bands.m_curveLevel, bands.m_curveWidth, bands.m_matrixLevel, bands.m_matrixWidth}[index];
}

}  // namespace

// Fetches first what the session cannot do without, then listens, then provides the keys. A
// failure returns before the listening starts, so no key is provided for a device that did not
// answer.
HRESULT TscanAttribVarn::attach()
{
    // Each is asked for once and kept: taken as zeros or as built-in filters, they would tune every picture of the
    // session otherwise than the device asks. The start-up fails instead, and the next job opens the device again.
    uint8_t deepVariants = 0;
    HRESULT result = m_driver->GetDeepVariants(&deepVariants);
    if (SUCCEEDED(result))
        result = fetchDeviceDefaults();
    if (SUCCEEDED(result))
        result = fetchFilterCaps();
    if (FAILED(result))
        return result;
    // Set before the listening starts, because followDeepPixels ignores each change of depth while
    // this is false.
    m_deepVariants = deepVariants != 0;
    listenSync({kParamDeepPixelActive, kParamADFAvailable, kParamADFEnabled, kParamBrelScanEnabled,
                kParamPhotoNegativeEnabled, kParamBrelTemplateType});
    listen({kParamPreview, kParamRunFinished});
    // Last, because stages take their values as the keys are provided, and the blocks have to be
    // there by then.
    forEachKey(kProvided, [this](ParamKey key) { provide(key); });
    return S_OK;
}

// Asks the groups in turn, and the first that knows the key answers; nullopt passes the key on. A
// null pointer is an answer too and ends the search. getListed comes last and gives an empty value
// for a key that nobody knows.
ParamValue TscanAttribVarn::get(ParamKey key)
{
    using Self = TscanAttribVarn;
    for (const auto group : {&Self::getDefault, &Self::getCurve, &Self::getMatrix, &Self::getSharpening}) {
        if (const std::optional<ParamValue> value = (this->*group)(key))
            return *value;
    }
    return getListed(key);
}

std::optional<ParamValue> TscanAttribVarn::getDefault(ParamKey key)
{
    switch (key) {
    case kParamPrintWhiteTarget: return deviceDefaults().m_printWhiteTarget;
    case kParamPrintBlackOffset: return deviceDefaults().m_printBlackOffset;
    case kParamDeviceSrgb: return deviceDefaults().m_srgb;
    case kParamEnhancedColorDefault: return deviceDefaults().m_enhancedColor;
    case kParamPhotoNegativeCapable: return deviceDefaults().m_negativeCapable;
    case kParamDefaultBWChannel: return deviceDefaults().m_blackWhiteChannel;
    case kParamDefaultContoneResolution: return deviceDefaults().m_contoneResolution;
    case kParamDefaultBrelResolution: return deviceDefaults().m_adapterResolution;
    case kParamLidLevel:
        // Depends on whether there is a feeder, not on whether it is in use, which is why
        // `changed` fires this key for kParamADFAvailable.
        return getParamBool(kParamADFAvailable) ? deviceDefaults().m_lidLevelAdf : deviceDefaults().m_lidLevel;
    case kParamTemplateMirror: return templateMirror();
    case kParamDeepPixelAutoExposure: return m_deepVariants;
    case kParamHWFirmwareVersion: return firmwareVersion();
    case kParamDeviceRect: return &deviceRect(false);
    case kParamDeviceRect2: return &deviceRect(true);
    default: return std::nullopt;
    }
}

// Tries the runs first, then the single keys. The print curves and print bands follow
// kParamADFEnabled at the moment of reading, so the same key answers differently after a switch;
// kChosenByFeeder lists them for that reason.
std::optional<ParamValue> TscanAttribVarn::getCurve(ParamKey key)
{
    if (kPrintCurves.holds(key))
        return printCurveValue(printLinear(feederOn()), kPrintCurves.indexOf(key));
    if (kNegCurves.holds(key))
        return filmCurveValue(negLinear(), kNegCurves.indexOf(key));
    if (kSlideCurves.holds(key))
        return filmCurveValue(slideLinear(), kSlideCurves.indexOf(key));
    if (kThirdCurves.holds(key))
        return filmCurveValue(linearSet3(), kThirdCurves.indexOf(key));
    if (kPrintBands.holds(key))
        return bandValue(feederOn() ? shadowBands().m_printAdf : shadowBands().m_print, kPrintBands.indexOf(key));
    if (kSlideBands.holds(key))
        return bandValue(shadowBands().m_slide, kSlideBands.indexOf(key));

    switch (key) {
    case kParamPrintLinearMode: return printLinear(feederOn()).m_mode;
    case kParamNegLinearMode: return negLinear().m_mode;
    case kParamSlideLinearMode: return slideLinear().m_mode;
    case kParamNegativeAnalysisParam: return real(negLinear().m_extra);
    case kParamCapsSpare: return real(shadowBands().m_spare);
    case kParamSlideBlackCommon: return real(kSlideBlackCommon);
    case kParamSlideDarkThreshold: return real(kSlideDarkThreshold);
    case kParamPrintBlackGrey: return real(grayWeights().m_black);
    case kParamPrintGainGrey: return real(grayWeights().m_gain);
    case kParamPrintGammaGrey: return real(grayWeights().m_gamma);
    default: return std::nullopt;
    }
}

// The print matrix goes either to the device or to the software, never to both.
std::optional<ParamValue> TscanAttribVarn::getMatrix(ParamKey key)
{
    switch (key) {
    case kParamHwMatrixSupported: return hwMatrixSupported();
    // Of this key and kParamPrintMatrix, one answers the matrix and the other a null pointer. That
    // null still fills the optional, so `get` does not go on to the next group.
    case kParamHwMatrix: return hwMatrixSupported() ? &colorMatrix() : nullptr;
    case kParamPrintMatrix: return hwMatrixSupported() ? nullptr : &colorMatrix();
    case kParamSlideMatrix: return &slideMatrix();
    case kParamInterImageCoefs: return &interImageCoefs();
    case kParamInterImageCoefs2: return &interImageMix();
    case kParamLumaWeights: return grayWeights().m_weights;
    default: return std::nullopt;
    }
}

// The medium is looked up at each reading, so a change of film setting needs no new fetch here.
// The softening amounts and margins are the same for all media.
std::optional<ParamValue> TscanAttribVarn::getSharpening(ParamKey key)
{
    if (kSharpStrengths.holds(key))
        return sharpenCaps(medium()).m_strength[kSharpStrengths.indexOf(key)];
    if (kSharpGains.holds(key))
        return real(filterCaps(medium()).m_sharpGain[kSharpGains.indexOf(key)]);
    if (kSharpThresholds.holds(key))
        return real(filterCaps(medium()).m_sharpThreshold[kSharpThresholds.indexOf(key)]);
    if (kSoftenAmounts.holds(key))
        return softenCaps().m_amount[kSoftenAmounts.indexOf(key)];

    switch (key) {
    case kParamSharpenCapsA: return sharpenCaps(medium()).m_valueA;
    case kParamSharpenCapsB: return sharpenCaps(medium()).m_valueB;
    case kParamSmoothRebuild: return real(filterCaps(medium()).m_smoothRebuild);
    case kParamToneChainVariant: return real(filterCaps(medium()).m_toneChainVariant);
    case kParamSmoothGain: return real(filterCaps(medium()).m_smoothGain);
    case kParamSmoothThreshold: return real(filterCaps(medium()).m_smoothThreshold);
    // The key speaks of smoothing, but the value is the block's slope.
    case kParamSharp5Smooth: return real(filterCaps(medium()).m_sharp5Slope);
    case kParamSharp5Limit: return real(filterCaps(medium()).m_sharp5Limit);
    case kParamSoftenMarginLeft: return softenCaps().m_marginLeft;
    case kParamSoftenMarginRight: return softenCaps().m_marginRight;
    case kParamSharpGreyOnly: {
        // The print blocks decide for every medium.
        const TfilterCaps& filters = filterCaps(kPrint);
        const bool edgeSelective = filters.m_smoothRebuild || filters.m_toneChainVariant;
        // The filter block's flag counts only if one of its two variants is on. With
        // kDefaultFilters both are 0, so its m_greyOnly of 1 is passed over and the sharpening
        // block answers.
        return edgeSelective ? filters.m_greyOnly : sharpenCaps(kPrint).m_greyOnly;
    }
    default: return std::nullopt;
    }
}

// Count and list are separate keys, and for the rules both follow the medium at the moment of
// reading. They have to be read under the same settings: with the default dust rules, a count of 4
// read for prints does not fit the slide list of 2. The pointers lead into vectors that this
// object keeps.
ParamValue TscanAttribVarn::getListed(ParamKey key)
{
    switch (key) {
    case kParamBedRegionCount: return bedRegions().size();
    case kParamBedRegions: return bedRegions().data();
    case kParamStreakRuleCount: return streakRules().size();
    case kParamStreakRules: return streakRules().data();
    case kParamDustRuleCount: return dustRules().size();
    case kParamDustRules: return dustRules().data();
    default: return {};
    }
}

// Fires the keys whose answers depend on the setting that changed. If a getter comes to depend on
// another setting, its key has to be fired here as well, or readers are not told that their value
// is out of date.
void TscanAttribVarn::changed(ParamKey key)
{
    switch (key) {
    case kParamADFEnabled: fireAll(*this, kChosenByFeeder); break;
    case kParamDeepPixelActive: followDeepPixels(); break;
    case kParamBrelScanEnabled:
    case kParamPhotoNegativeEnabled: fireAll(*this, kChosenByMedium); break;
    // The template type only decides between the slide list and the large-format list, so no other
    // key is fired.
    case kParamBrelTemplateType: fire({kParamDustRuleCount, kParamDustRules}); break;
    case kParamADFAvailable: fire(kParamLidLevel); break;
    // Or-ed in, so a film preview stays noted until the run has finished, even if this key fires
    // again with film scanning off.
    case kParamPreview: m_limitsPending |= getParamBool(kParamBrelScanEnabled); break;
    case kParamRunFinished:
        // Cleared before the firing, so one noted preview is announced once, even if a listener's
        // reaction leads back here. A run without a film preview announces nothing.
        if (std::exchange(m_limitsPending, false))
            fire(kParamSelectionLimitsChanged);
        break;
    default: break;
    }
}

void TscanAttribVarn::followDeepPixels()
{
    // The second test drops a firing that repeats the current depth. Past it the setting is known
    // to differ, so flipping m_deepActive is enough to follow it.
    if (!m_deepVariants || getParamBool(kParamDeepPixelActive) == m_deepActive)
        return;
    // Has to come before the fetches below, since printLinear and sharpenCaps choose their getters
    // by this flag.
    m_deepActive = !m_deepActive;
    // The blocks of the new depth are asked for now, before anyone hears of the change.
    m_printLinear.m_valid = m_printLinearAdf.m_valid = m_sharpen[kPrint].m_valid = false;
    printLinear(false);
    // The feeder's curve has deep variants as the flatbed's has; kept, it would tone fed pages for the other depth.
    printLinear(true);
    // Brings the film blocks along, although only the print block was marked as not valid.
    sharpenCaps(kPrint);
    fireAll(*this, kChosenByDepth);
}

}  // namespace dravix
