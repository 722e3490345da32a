// Image type, tone, colour and medium, the pixel probes, and the reset of all controls.
#include "com/session.h"
#include "pipeline/transform.h"

namespace dravix {
namespace {

// Translates the caller's image types and channels to bus keys and back, samples pixels, and
// returns the controls to their defaults. Writes that would disturb a run are deferred, or dropped
// in the case of a change of medium. A pixel probe is a question and answer over one key:
// probePixel writes the point, and its callers go on only if the bus reports the point as valid.
// ResetControls and resetControlsInternal share three helpers, so a change to a helper affects
// both.
VN_IMAGE_TYPE paletteImageType(int32_t paletteKind)
{
    switch (paletteKind) {
    case kPaletteSystem: return VN_PALETTE_SYS;
    case kPaletteOptimised: return VN_PALETTE_OPT;
    default: return VN_PALETTE_WEB;
    }
}

// An empty result means that the type is no palette type. VN_PALETTE_SPOT shares a kind with
// VN_PALETTE_OPT, so a caller who puts the former reads back the latter.
std::optional<PaletteKind> paletteKindOf(LONG imageType)
{
    switch (imageType) {
    case VN_PALETTE_OPT:
    case VN_PALETTE_SPOT: return kPaletteOptimised;
    case VN_PALETTE_WEB: return kPaletteWeb;
    case VN_PALETTE_SYS: return kPaletteSystem;
    default: return std::nullopt;
    }
}

// A value that matches no known type is passed on unchanged, not rejected.
int32_t imageKindOf(LONG imageType)
{
    switch (imageType) {
    case VN_COLOR: return kImageColor;
    case VN_GRAYSCALE: return kImageGrey;
    case VN_BWBITMAP: return kImageBitmap;
    case VN_BWHALFTONE: return kImageHalftone;
    default: return paletteKindOf(imageType) ? LONG{kImagePalette} : imageType;
    }
}

// Relies on the channel constants between these two being consecutive.
bool isMatrixChannel(LONG channel) { return channel >= VN_RGB_CHANNEL && channel <= VN_PASSTHRU_CHANNEL; }

// With a null array or no histogram on the bus, nothing is copied and the caller's array keeps its
// content. Otherwise it must have room for kHistogramBinCount entries.
void copyHistogram(const cCollaborator& bus, ParamKey key, LONG* counts)
{
    if (const auto* bins = counts ? bus.getParamPointer<const int32_t>(key) : nullptr)
        std::copy_n(bins, kHistogramBinCount, counts);
}

}  // namespace

VN_IMAGE_TYPE CVortan::imageType() const
{
    switch (getParam(kParamImageType)) {
    case kImageBitmap: return VN_BWBITMAP;
    case kImageHalftone: return VN_BWHALFTONE;
    case kImageGrey: return VN_GRAYSCALE;
    case kImagePalette: return paletteImageType(getParam(kParamPaletteType));
    default: return VN_COLOR;
    }
}

STDMETHODIMP CVortan::get_ImageType(LONG* value)
{
    return answer(kGuarded, value, [&] { return imageType(); });
}

STDMETHODIMP CVortan::put_ImageType(LONG value)
{
    return callOrDefer(kDeferImageType, value, [&] {
        // The palette kind is written first, so that it is already right when the image type
        // changes to palette.
        if (const std::optional<PaletteKind> palette = paletteKindOf(value))
            setParam(kParamPaletteType, *palette);
        setParam(kParamImageType, imageKindOf(value));
    });
}

STDMETHODIMP CVortan::get_MidtoneGamma(double* value)
{
    // Uses getParam although the property is a double; a KEY_PROPERTY row would choose
    // getParamDouble by the type.
    return answer(kGuarded, value, [&] { return getParam(kParamMidtoneGamma); });
}

STDMETHODIMP CVortan::put_MidtoneGamma(double value) { return putKey(kGuarded, kParamMidtoneGamma, truncateTo(value)); }

STDMETHODIMP CVortan::get_BlackWhiteScanChannel(LONG* value)
{
    return answer(kGuarded, value, [&] {
        const LONG channel = getParam(kParamBlackWhiteScanChannel);
        // For a channel outside the range the caller's variable keeps the value it came with, so
        // it should be initialised before the call.
        return isMatrixChannel(channel) ? channel : *value;
    });
}

STDMETHODIMP CVortan::put_BlackWhiteScanChannel(LONG value)
{
    return call(kGuarded, [&] {
        // Other values are ignored, and the call still answers S_OK.
        if (isMatrixChannel(value))
            setParam(kParamBlackWhiteScanChannel, value);
    });
}

STDMETHODIMP CVortan::put_InvertColors(LONG value)
{
    return callOrDefer(kDeferInvertColors, value, [&] { setParam(kParamInvertColors, value); });
}

STDMETHODIMP CVortan::put_DeepPixelEnabled(LONG value)
{
    return call(kGuarded, [&] {
        // Must be read before the write below, or the comparison would find no change.
        const int32_t before = getParam(kParamDeepPixelEnabled);
        setParam(kParamDeepPixelEnabled, value);
        // Some scanners expose deep scans differently, and then the preview no longer holds.
        if (value == before || !getParamBool(kParamDeepPixelAutoExposure))
            return;
        // Switched on before the preview, so that the new scan already runs with it. Turning deep
        // pixels off leaves automatic exposure as it is.
        if (value)
            setParam(kParamAutoExposureEnabled, 1);
        if (m_previewed)
            Preview();
    });
}

STDMETHODIMP CVortan::put_BrelScanEnabled(LONG value)
{
    return call(kGuarded, [&] {
        // Putting the current value again does nothing, which spares the photo negative setting
        // from being cleared below.
        if (isBusy() || holdsForPages() || value == getParam(kParamBrelScanEnabled))
            return;
        if (value && getParamBool(kParamDemoireEnabled))
            setParam(kParamDemoireEnabled, 0);
        changeSource([&] {
            setParam(kParamBrelScanEnabled, value);
            setParam(kParamPhotoNegativeEnabled, 0);
        });
    });
}

STDMETHODIMP CVortan::put_PhotoNegativeEnabled(LONG value)
{
    return call(kGuarded, [&] {
        if (isBusy() || holdsForPages())
            return;
        // The frames of slides are not those of negatives.
        changeSource([&] { setParam(kParamPhotoNegativeEnabled, value); });
        // Comes after the change of source, so that the preferences are applied to the new medium.
        applyPreferences();
    });
}

STDMETHODIMP CVortan::HistogramData(LONG* red, LONG* green, LONG* blue)
{
    // One or two null pointers are allowed, and those channels are skipped; only three nulls are
    // an error.
    if (!red && !green && !blue)
        return E_POINTER;
    return call(kGuarded, [&] {
        copyHistogram(*this, kParamHistogramRed, red);
        copyHistogram(*this, kParamHistogramGreen, green);
        copyHistogram(*this, kParamHistogramBlue, blue);
    });
}

STDMETHODIMP CVortan::HistogramDataBW(LONG* counts)
{
    return counts ? call(kGuarded, [&] { copyHistogram(*this, kParamHistogramBW, counts); }) : E_POINTER;
}

// When the point lies in the image, kParamPixelProbe has its colours afterwards.
bool CVortan::probePixel(tagPOINT point)
{
    const TpixelSample probe{point.x, point.y};
    setParam(kParamPixelProbe, &probe);
    return getParamBool(kParamPixelProbeValid);
}

STDMETHODIMP CVortan::get_PixelColor(tagPOINT point, VN_COLOR_VAL* color)
{
    if (!color)
        return E_POINTER;
    return call(kGuarded, [&] {
        // A point outside the image leaves the colour untouched, yet the call answers S_OK.
        if (!probePixel(point))
            return;
        const auto sample = getParamRecord<TpixelSample>(kParamPixelProbe);
        const auto& [red, green, blue] = getParamBool(kParamBrelScanEnabled) ? sample.raw : sample.toned;
        *color = {red, green, blue};
    });
}

HRESULT CVortan::pickPixel(tagPOINT point, ParamKey event)
{
    return call(kGuarded, [&] {
        // The event carries no point. It depends on the probe just stored, so nothing may probe
        // another pixel in between.
        if (probePixel(point))
            fire(event);
    });
}

STDMETHODIMP CVortan::put_HighlightPixel(tagPOINT value) { return pickPixel(value, kParamHighlightPixelPicked); }
STDMETHODIMP CVortan::put_ShadowPixel(tagPOINT value) { return pickPixel(value, kParamShadowPixelPicked); }
STDMETHODIMP CVortan::SetHighlightHuePixel(tagPOINT point) { return pickPixel(point, kParamHighlightHuePixelPicked); }

STDMETHODIMP CVortan::ResetControls()
{
    return callOrDefer(kDeferResetControls, 0, [&] {
        resetOrientationAndColor();
        setParam(kParamEnhancedColorEnabled, getParam(kParamEnhancedColorDefault));
        resetTone();
        setParam(kParamAutoSharpenEnabled, 1);
        setParam(kParamAutoResolutionEnabled, 1);
        resetScaleAndEffects();

        // Remembered before the key is cleared, because the preview is repeated only if
        // descreening was on.
        const bool wasDescreened = getParamBool(kParamDemoireEnabled);
        setParam(kParamDemoireEnabled, 0);
        if (wasDescreened && getParamBool(kParamPreviewWindow)) {
            fire(kParamDataInvalid);
            ClearSelection();
            Preview();
        }
        setParam(kParamDustAndScratchEnabled, 0);
        setParam(kParamDustAndScratchLevel, VN_DUSTNSCRATCH_MEDIUM);
    });
}

// Resets what was chosen for the last picture on the glass, and leaves the user's standing choices.
void CVortan::resetControlsInternal()
{
    // Sharpening, automatic resolution, enhanced colour, descreening and the dust filter are left
    // alone here, whereas ResetControls sets them too.
    resetOrientationAndColor();
    resetTone();
    resetScaleAndEffects();
}

void CVortan::resetOrientationAndColor()
{
    if (getParamBool(kParamMirror))
        fire(kParamResetMirror);
    if (getParamBool(kParamRotateTo90))
        fire(kParamResetRotation);
    fire({kParamResetSaturation, kParamResetHues});
}

void CVortan::resetTone()
{
    fire({kParamResetTone, kParamThresholdBase});
    const int32_t channel = getParam(kParamDefaultBWChannel);
    // A default of 0 counts as none given, and the NTSC grey channel is used.
    setParam(kParamBlackWhiteScanChannel, channel ? channel : VN_NTSC_GRAY_CHANNEL);
}

void CVortan::resetScaleAndEffects()
{
    setParam(kParamSelectionAspectLock, 0);
    // With m_percentScaleDefault at its initial 300, both scale keys become 300 while
    // kParamBrelScanEnabled is on, and 100 otherwise.
    const double scale = getParamBool(kParamBrelScanEnabled) ? m_percentScaleDefault : kFullScalePercent;
    setParamDouble(kParamPercentScale, scale);
    setParamDouble(kParamPercentScaleDefault, scale);
    m_scaleByCaller = m_scaleDefaultByCaller = false;
    setParam(kParamInvertColors, 0);
    setParam(kParamAutoFadedColorEnabled, 0);
}

}  // namespace dravix
