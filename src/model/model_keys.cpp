// What the scan controller answers, stores and does on the bus.
#include "dravix/enums.h"
#include "model/scan_model.h"
#include "stages/geometry/geometry.h"
#include "stages/geometry/scale_x.h"
#include "stages/geometry/scale_y.h"

namespace dravix {
namespace {

constexpr int kLowestDpi = 12;
constexpr int kHighestDpi = 999999;

// An output with fewer pixels a side gets twice the resolution, and with fewer than half of them four times.
constexpr double kFewestOutputPixels = 4;

// The settings that a preview under way cannot follow.
constexpr ParamKey kLayoutKeys[] = {
    kParamPhotoNegativeEnabled,   kParamSkewAngle,   kParamSkewEnabled, kParamRotateTo90,   kParamRotateClockwise,
    kParamRotateCounterClockwise, kParamRotateSet0,  kParamRotateSet90, kParamRotateSet180, kParamRotateSet270,
    kParamResetRotation,          kParamResetMirror, kParamMirror};

bool isAmong(ParamKey key, std::span<const ParamKey> keys) { return std::ranges::find(keys, key) != keys.end(); }

// Types not named here, kImagePalette among them, are asked for as RGB colour.
PixelType dataTypeFor(int imageType)
{
    switch (imageType) {
    case kImageBitmap: return kPixelBilevel;
    case kImageHalftone: return kPixelHalftone;
    case kImageGrey: return kPixelGrey8;
    default: return kPixelRgb8;
    }
}

}  // namespace

// Keys provided here are answered by get() and set(), and keys listened to arrive in changed(). A
// new case in one of those methods therefore needs its key registered here as well.
void TimageModel::registerKeys()
{
    cCollaborator& self = *m_neuron;
    self.provide({kParamTimeSlice, kParamRunState, kParamIsBusy, kParamCancelRun, kParamRunKind, kParamPreviewValid});
    self.provide(kParamJobsRefused);
    self.provide({kParamProgressTotal, kParamProgressDone, kParamRunLinesDone, kParamPercentDone});
    self.provide({kParamAutoExpose, kParamAutoExposureEnabled, kParamAutoColor, kParamAutoColorEnabled, kParamAutoType,
                  kParamAutoTypeEnabled, kParamAutoThreshold, kParamAutoThresholdEnabled, kParamAutoPalette,
                  kParamEnhancedColorEnabled, kParamAutoFadedColorEnabled, kParamProfileLoaded});
    self.provide({kParamPreviewWidth, kParamPreviewHeight, kParamPreviewSizeChanged, kParamPixelProbe,
                  kParamPixelProbeValid, kParamScanExtentY, kParamScanExtentX, kParamFinalResolution,
                  kParamImageSizeChanged, kParamModelValue1, kParamModelValue2, kParamScanRect, kParamScanOffset,
                  kParamDefaultResolutionBilevel, kParamDefaultResolution, kParamDefaultResolutionBrel});
    self.provide({kParamAutoCropEnabled, kParamAutoStraightenEnabled, kParamAutoDeskewEnabled, kParamAutoPageEnabled,
                  kParamMultiPhotoEnabled});

    self.listen({kParamStartup, kParamShutdown, kParamRunUntilIdle, kParamProfileReplay, kParamLastError});
    self.listen({kParamSelectionRect, kParamImageType, kParamUnzoomed, kParamZoomed, kParamModelDirty,
                 kParamDataInvalid, kParamPercentScale, kParamCacheGeometryRestored, kParamAnalysisRectDirty});
    self.listenSync({kParamDefaultContoneResolution, kParamDefaultBrelResolution});
    listenToRecordEvents(self);
    for (ParamKey key : kToneKeys)
        self.listen(key);
    // Layout keys that isSourceKey() accepts are passed over in this loop; m_chosenSource
    // registers its own keys right after it.
    for (ParamKey key : kLayoutKeys) {
        if (!isSourceKey(key))
            self.listen(key);
    }
    m_chosenSource.listen(self);
    // The session begins a zoom with kParamCacheSpoolZoom and an unzoom with kParamCacheSpoolUnzoom, before either
    // makes the preview stale.
    self.listen({kParamCacheSpoolZoom, kParamCacheSpoolUnzoom, kParamRunStarted, kParamDibBuffer, kParamRunFinished});
}

// Maps a key to its on-off setting, or to null if it has none. Both get() and set() go through
// this table, so a flag added here can be read and written at once; what else should happen on a
// change belongs in afterFlagSet().
bool* TimageModel::flagFor(ParamKey key)
{
    switch (key) {
    case kParamAutoCropEnabled: return &m_auto.crop;
    case kParamAutoStraightenEnabled: return &m_auto.straighten;
    case kParamAutoDeskewEnabled: return &m_auto.deskew;
    case kParamAutoPageEnabled: return &m_auto.page;
    case kParamAutoExposureEnabled: return &m_auto.exposure;
    case kParamAutoColorEnabled: return &m_auto.color;
    case kParamAutoTypeEnabled: return &m_auto.type;
    case kParamAutoThresholdEnabled: return &m_auto.threshold;
    case kParamEnhancedColorEnabled: return &m_region.enhancedColor;
    case kParamAutoFadedColorEnabled: return &m_region.autoFadedColor;
    case kParamMultiPhotoEnabled: return &m_region.multiPhoto;
    case kParamProfileLoaded: return &m_profileLoaded;
    default: return nullptr;
    }
}

// The same for whole numbers, but only get() uses the table without further checks. set() has a
// rule for each key, so a number added here also needs a case there, or writes to it are dropped.
int* TimageModel::numberFor(ParamKey key)
{
    switch (key) {
    case kParamTimeSlice: return &m_timeSlice;
    case kParamPreviewWidth: return &m_region.previewWidth;
    case kParamPreviewHeight: return &m_region.previewHeight;
    case kParamFinalResolution: return &m_region.resolution;
    case kParamDefaultResolution: return &m_defaultRes;
    case kParamDefaultResolutionBilevel: return &m_defaultResBilevel;
    case kParamDefaultResolutionBrel: return &m_defaultResBrel;
    case kParamModelValue1: return &m_modelValue1;
    case kParamModelValue2: return &m_modelValue2;
    case kParamProgressTotal: return &m_progressTotal;
    case kParamRunKind: return &m_runKind;
    default: return nullptr;
    }
}

// The request that firing the key makes.
bool* TimageModel::requestFor(ParamKey key)
{
    // A null result means that the key makes no request and that changed() goes on to its other
    // rules.
    switch (key) {
    case kParamUnzoomed:
    case kParamZoomed: return &m_pending.preview;
    case kParamAutoCropEnabled: return &m_pending.crop;
    // Straightening and deskewing share one request.
    case kParamAutoStraightenEnabled:
    case kParamAutoDeskewEnabled: return &m_pending.straighten;
    case kParamAutoExpose: return &m_pending.analyses.exposure;
    case kParamAutoColor: return &m_pending.analyses.color;
    case kParamAutoThreshold: return &m_pending.analyses.threshold;
    // With type detection off, firing this key requests nothing.
    case kParamAutoType: return m_auto.type ? &m_pending.analyses.type : nullptr;
    case kParamAutoPalette: return &m_pending.palette;
    default: return nullptr;
    }
}

RunState TimageModel::runState() const
{
    switch (m_state) {
    case kModelRescan: return kRunRescan;
    case kModelReprocess: return kRunReprocess;
    case kModelPreview: return kRunPreview;
    case kModelOutput: return kRunOutput;
    default: return kRunIdle;
    }
}

ParamValue TimageModel::get(ParamKey key)
{
    // Flags and numbers are plain members and are looked up first; the switch below is left with
    // answers that have to be computed or fetched.
    if (const bool* flag = flagFor(key))
        return *flag;
    if (const int* number = numberFor(key))
        return *number;

    switch (key) {
    case kParamScanRect: return &m_scan.geomMap->getRect();
    // The answer is an address, so the offset is first copied into a member that outlives this
    // call. The next query for the offset overwrites it.
    case kParamScanOffset: return &(m_offsetAnswer = m_scan.geomMap->getOffset());
    case kParamScanExtentX: return ParamValue::fromDouble(m_region.extentX);
    case kParamScanExtentY: return ParamValue::fromDouble(m_region.extentY);
    case kParamPercentDone: return progressPercent();
    case kParamRunLinesDone: return m_linesDone;
    case kParamRunState: return runState();
    // The chain can also be driven outside a run, and that counts as busy too.
    case kParamIsBusy: return isBusy() || isDrivingChain();
    case kParamJobsRefused: return refusesJobs();
    case kParamPreviewValid: return m_previewValid;
    // Gives the sample taken by the last query for kParamPixelProbeValid, or null if that one
    // failed. The order for a caller is to set the probe, ask whether it is valid, and then read
    // it.
    case kParamPixelProbe: return m_probeValid ? &m_probe : nullptr;
    // This query does the sampling. m_linked is tested first, so samplePixel() is not called
    // without a linked chain.
    case kParamPixelProbeValid: return m_probeValid = m_linked && samplePixel(m_probe);
    default: return {};
    }
}

void TimageModel::set(ParamKey key, ParamValue value)
{
    if (bool* flag = flagFor(key)) {
        *flag = value.asBool();
        return afterFlagSet(key, *flag);
    }

    const int number = value.asInt();
    switch (key) {
    case kParamTimeSlice:
        // A slice of 0 or less is stored as 1, and the key is then fired because the value kept is
        // not the one that was set.
        m_timeSlice = std::max(number, 1);
        if (number < 1)
            m_bus.fire(key);
        break;
    case kParamScanRect: m_scan.geomMap->setRect(value.asRecord<Trect>()); break;
    case kParamScanOffset: m_scan.geomMap->setOffset(value.asRecord<Tpoint>()); break;
    case kParamScanExtentX: m_region.extentX = value.asDouble(); break;
    case kParamScanExtentY:
        m_region.extentY = value.asDouble();
        // During an output only the height leads to applyOutputSize(), so a width that belongs
        // with it must be set first.
        if (m_state == kModelOutput)
            applyOutputSize();
        break;
    case kParamPreviewWidth:
    case kParamPreviewHeight:
        // A size of zero or less is ignored and the previous one stays.
        if (number > 0)
            *numberFor(key) = number;
        break;
    case kParamDefaultResolution:
    case kParamDefaultResolutionBilevel:
    // A value of 5 is kept as 12, the lower limit.
    case kParamDefaultResolutionBrel: *numberFor(key) = std::clamp(number, kLowestDpi, kHighestDpi); break;
    case kParamFinalResolution: setFinalResolution(number); break;
    case kParamModelValue1:
    case kParamModelValue2:
    case kParamRunKind: *numberFor(key) = number; break;
    case kParamPixelProbe: m_probe = value.asRecord<TpixelSample>(); break;
    case kParamProgressTotal:
        m_progressTotal = number;
        // Whoever sets a total takes over the progress report. It stays external while the amounts
        // done that follow are not zero; a zero ends that, and an amount without a total before it
        // does not begin it.
        m_progressExternal = true;
        break;
    case kParamProgressDone:
        m_progressDone = number;
        m_progressExternal = m_progressExternal && number != 0;
        break;
    default: break;
    }
}

void TimageModel::afterFlagSet(ParamKey key, bool value)
{
    switch (key) {
    case kParamAutoCropEnabled:
    case kParamAutoStraightenEnabled:
    // Turning the setting on requests the work, and turning it off withdraws a request still
    // waiting.
    case kParamAutoDeskewEnabled: *requestFor(key) = value; break;
    // Turning the setting off withdraws a waiting analysis, but turning it on does not ask for
    // one.
    case kParamAutoExposureEnabled: m_pending.analyses.exposure &= value; break;
    case kParamProfileLoaded:
        // A loaded profile withdraws the waiting analyses and the palette, whose results would
        // otherwise come on top of it. Crop and straightening requests stay.
        if (value) {
            m_pending.analyses = {};
            m_pending.palette = false;
        }
        break;
    case kParamAutoFadedColorEnabled:
        // The resets go out before the new analyses are asked for, so that old corrections are
        // gone by then. Colour is analysed again even when the flag is turned off, provided that
        // automatic colour is on.
        m_bus.fire({kParamResetSaturation, kParamResetHues, kParamResetTone});
        if (value || m_auto.color)
            m_bus.fire(kParamAutoColor);
        if (m_auto.exposure)
            m_bus.fire(kParamAutoExpose);
        break;
    default: break;
    }
}

// Works in three steps. The bookkeeping for the source and the zoom sees every key; a key that
// stands for a request is then noted and goes no further; what remains gets its own action in the
// switch.
void TimageModel::changed(ParamKey key)
{
    // A preview of one source is none of another's, and changes of the settings no longer call for one. The device
    // that is being opened only says which source it has (a scanner with nothing but a feeder turns it on): a preview
    // asked for before is of that one.
    if (m_chosenSource.heard(key, m_bus) && m_openingSource == 0) {
        m_previewRequested = m_previewValid = false;
        m_zoomTrial.forget();
    }
    if (const std::optional<PreviewBeforeZoom> before = m_zoomTrial.follow(m_bus, key))
        returnToPreview(*before);
    // The state is kept now, while the preview still has its size from before the zoom;
    // returnToPreview() puts it back if the zoom is undone.
    if (key == kParamCacheSpoolZoom || key == kParamCacheSpoolUnzoom)
        m_zoomTrial.keep({m_previewValid, m_region.previewWidth, m_region.previewHeight});
    if (bool* request = requestFor(key)) {
        // Cancelling comes before marking, so the new request stands whatever the cancel does to
        // the waiting ones.
        cancelRun(kModelRescan);
        *request = true;
        return;
    }

    switch (key) {
    case kParamStartup: return onStartup();
    case kParamShutdown: return onShutdown();
    case kParamIdleTick: return onTick();
    case kParamRunUntilIdle: return runUntilIdle();
    case kParamLastError: return onLastError();
    case kParamImageType: return onImageTypeChanged();
    case kParamCacheGeometryRestored: return takeCacheGeometry();
    case kParamDefaultContoneResolution: return takeDeviceDefault(key, kParamDefaultResolution);
    case kParamDefaultBrelResolution: return takeDeviceDefault(key, kParamDefaultResolutionBrel);
    case kParamClearRecords: return startNewJob();
    case kParamStoreRecord:
    case kParamRecallRecord:
    case kParamDeleteRecord: return onRecordEvent(key);
    case kParamAnalysisRectDirty: m_previewRequested = true; break;
    case kParamCancelRun:
        if (isBusy())
            endRun();
        break;
    case kParamModelDirty:
        cancelRun(kModelRescan);
        // A changed setting asks for a rescan only if a preview has been requested before, so
        // settings made ahead of the first one start nothing. The |= keeps a rescan that is
        // already waiting.
        m_pending.rescan |= m_previewRequested;
        break;
    case kParamDataInvalid:
        m_previewValid = false;
        m_bus.fire(kParamSpoolReset);
        break;
    case kParamSelectionRect:
        repeatAutomatics();
        if (m_previewValid && m_optimisedPalette)
            m_bus.fire(kParamAutoPalette);
        break;
    case kParamPercentScale:
        // The scale changes how many pixels the output has, so the resolution may need raising
        // again. It is stored directly and only fired, because setFinalResolution() could change
        // the automatic resolution.
        if (const int snapped = snapResolution(m_region.resolution); snapped != m_region.resolution) {
            m_region.resolution = snapped;
            m_bus.fire(kParamFinalResolution);
        }
        break;
    case kParamProfileReplay:
        // A replay withdraws the waiting analyses, the crop and the straightening; a waiting
        // palette request stays.
        m_pending.analyses = {};
        m_pending.crop = m_pending.straighten = false;
        break;
    default:
        // Layout keys are tested first. A tone key matters here only with an optimised palette,
        // which has to be computed again from the changed colours.
        if (isAmong(key, kLayoutKeys))
            cancelRun(kModelPreview);
        else if (m_optimisedPalette && isAmong(key, kToneKeys))
            m_bus.fire(kParamAutoPalette);
    }
}

void TimageModel::returnToPreview(const PreviewBeforeZoom& preview)
{
    m_zoomUndone = true;
    m_previewValid = preview.valid;
    m_region.previewWidth = preview.width;
    m_region.previewHeight = preview.height;
    // The scalers must have the same size as the region just restored.
    setScalerTargets(preview.width, preview.height);
}

void TimageModel::startNewJob()
{
    // With several photos on the bed no automatic work is requested anew, but the stored regions
    // are cleared in both cases.
    if (!m_region.multiPhoto) {
        // This replaces what was waiting instead of adding to it. The faded-colour setting needs
        // the colour analysis too, even with automatic colour off.
        m_pending.analyses = {m_auto.exposure, m_auto.color || m_region.autoFadedColor, m_auto.type, m_auto.threshold};
        m_pending.palette = m_optimisedPalette;
        m_pending.crop = m_auto.crop;
        m_pending.straighten = m_auto.straighten || m_auto.deskew;
    }
    m_regions.clear();
}

// The automatic settings depend on the selection and the image type.
void TimageModel::repeatAutomatics()
{
    // Without a valid preview nothing is repeated; startNewJob() makes its requests without this
    // test.
    if (!m_previewValid)
        return;
    if (m_auto.color)
        m_bus.fire(kParamAutoColor);
    if (m_auto.exposure)
        m_bus.fire(kParamAutoExpose);
    if (m_auto.threshold)
        m_bus.fire(kParamAutoThreshold);
}

void TimageModel::onImageTypeChanged()
{
    cancelRun(kModelPreview);

    const int imageType = m_bus.getParam(kParamImageType);
    // A type outside this range leaves the matrix and the source as they were, though the steps
    // after this block still run.
    if (imageType >= kImageBitmap && imageType <= kImagePalette) {
        const int deviceChannel = m_bus.getParam(kParamDefaultBWChannel);
        // Grey and halftone use the device's channel, or the NTSC grey mix where the device
        // reports 0. A bitmap has a channel setting of its own, and the colour kinds take the RGB
        // channel whatever these say.
        const int greyChannel = deviceChannel != 0 ? deviceChannel : VN_NTSC_GRAY_CHANNEL;
        const int channel = imageType == kImageBitmap ? m_bus.getParam(kParamBlackWhiteScanChannel) : greyChannel;
        m_bus.setParam(kParamMatrixMode, isColorKind(imageType) ? VN_RGB_CHANNEL : channel);
        passImageTypeOn();
    }

    repeatAutomatics();
    // Remembered in a member because later changes of the selection or the tone look at it to
    // decide whether the palette must be computed again.
    m_optimisedPalette = imageType == kImagePalette && m_bus.getParam(kParamPaletteType) == kPaletteOptimised;
    if (m_optimisedPalette)
        m_bus.fire(kParamAutoPalette);
}

void TimageModel::passImageTypeOn()
{
    // Before a source is open there is nobody to tell.
    if (m_source)
        m_source->setDataType(dataTypeFor(m_bus.getParam(kParamImageType)));
}

void TimageModel::onRecordEvent(ParamKey key)
{
    // Storing and recalling need a valid preview, while deleting does not. handle() is given
    // m_region to work on, so the scalers are brought into line with it afterwards.
    if ((m_previewValid || key == kParamDeleteRecord) && m_regions.handle(m_bus, key, m_region)) {
        m_scan.scaleY->setResolution(m_region.resolution);
        setScalerTargets(m_region.previewWidth, m_region.previewHeight);
    }
}

void TimageModel::takeDeviceDefault(ParamKey deviceKey, ParamKey ownKey)
{
    const int resolution = m_bus.getParam(deviceKey);
    // A device that reports 0 has no default to offer, and the present one stays. Otherwise the
    // value is stored and fired only if it differs: 300 over 300 is silent, 200 over 300 is
    // announced.
    if (resolution != 0 && std::exchange(*numberFor(ownKey), resolution) != resolution)
        m_bus.fire(ownKey);
}

int TimageModel::defaultResolution() const
{
    // This setting takes precedence over the image type.
    if (m_bus.getParamBool(kParamBrelScanEnabled))
        return m_defaultResBrel;
    return isBilevelKind(m_bus.getParam(kParamImageType)) ? m_defaultResBilevel : m_defaultRes;
}

// Choosing the default resolution turns the automatic resolution on, and any other turns it off.
void TimageModel::setFinalResolution(int resolution)
{
    const bool isDefault = resolution == defaultResolution();
    // A default is stored just as it is; other values are first raised for tiny outputs and then
    // kept within the limits.
    m_region.resolution = isDefault ? resolution : std::clamp(snapResolution(resolution), kLowestDpi, kHighestDpi);
    // Setting the key can lead back here. If 300 is the default and the automatic resolution is
    // off, choosing 300 turns it on, which sets 300 again; this time the setting is already on and
    // the loop ends.
    if (!isDefault || !m_bus.getParamBool(kParamAutoResolutionEnabled))
        m_bus.setParam(kParamAutoResolutionEnabled, isDefault);
}

// Raises a resolution at which the output would be only a few pixels large.
int TimageModel::snapResolution(int resolution) const
{
    // A negative request keeps the present resolution.
    if (resolution < 0)
        return m_region.resolution;
    if (m_bus.getParamBool(kParamFromFileSource) || m_bus.getParamBool(kParamScaleFactor1))
        return resolution;

    const double presentPixels =
        std::min(m_bus.getParamDouble(kParamScaleFactorX), m_bus.getParamDouble(kParamScaleFactorY));
    // The pixel count grows in step with the resolution: a smaller side of 6 pixels at 300 dpi
    // would have 2 at 100 dpi.
    const double pixels = presentPixels * resolution / m_region.resolution;
    // A count of zero before any valid preview says nothing about the output's size, so the
    // request is not raised.
    if (pixels < 0 || (pixels == 0 && !m_previewValid))
        return resolution;

    // Those 2 pixels double the 100 dpi to 200, which gives 4 pixels; a request for 50 dpi would
    // leave 1 pixel and is raised four times, also to 200. The factor has 64 bits so that a very
    // large request does not overflow before it is clamped.
    const int64_t factor = pixels < kFewestOutputPixels / 2 ? 4 : pixels < kFewestOutputPixels ? 2 : 1;
    const int snapped = static_cast<int>(std::clamp<int64_t>(resolution * factor, kLowestDpi, kHighestDpi));
    // Below one pixel, a result at the lower limit is raised further: 2 dpi becomes 8, is clamped
    // to 12 and ends as 48.
    return pixels < 1 && snapped == kLowestDpi ? 4 * kLowestDpi : snapped;
}

// The cache now holds an image of another size: cut, straightened, or another page.
void TimageModel::takeCacheGeometry()
{
    const double scale = m_bus.getParamDouble(kParamPercentScale) * 0.01;
    const auto toPixels = [&](int length) {
        // When nothing has to be scaled the length is returned unchanged, which spares it a
        // rounding loss. Otherwise one and a half inches at 200 dpi and 50 percent come to 150
        // pixels before truncation.
        const bool same = m_region.resolution == kBedUnitsPerInch && scale == 1.0;
        return same ? length : truncateTo(double(m_region.resolution) * length * scale * (1.0 / kBedUnitsPerInch));
    };
    const int width = toPixels(m_bus.getParam(kParamCacheWidth));
    const int height = toPixels(m_bus.getParam(kParamCacheHeight));
    // The geometry takes the new size in every case; the scalers follow only under the condition
    // below.
    m_scan.geomMap->setPixelSize(width, height);

    // Until a preview is valid, an automatic crop or straightening leaves the scalers nothing else to go by. The size
    // has its scale already, so the output keeps the size that the output width and height report.
    if (!m_previewValid && cropsOrStraightensAutomatically())
        setScalerTargets(width, height);
}

bool TimageModel::cropsOrStraightensAutomatically() const
{
    const bool straightens = m_auto.straighten || m_auto.deskew;
    // A crop counts by itself, but straightening or deskewing only while kParamAutoSkew is set
    // too.
    return m_auto.crop || (straightens && m_bus.getParamBool(kParamAutoSkew));
}

}  // namespace dravix
