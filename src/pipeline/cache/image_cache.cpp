#include "pipeline/cache/image_cache.h"

#include "pipeline/scan_control.h"
#include "pipeline/straightening.h"

namespace dravix {
namespace {

// Several photos are recorded at no more than this, and those that need more are scanned again one by one.
constexpr int kPhotoCacheDpi = 200;

// Film is small enough to be recorded this many times finer, within these limits.
constexpr double kFilmFactor = 3.0;
constexpr int64_t kMaxFilmArea = 2250000;  // square bed units: 5 x 5 inches
constexpr double kMaxFilmDpi = 600.0;

}  // namespace

TnoRescanCache::TnoRescanCache(cParamRoot* root) : TransformSW(root)
{
    provide({kParamCacheWidth, kParamCacheHeight, kParamCacheResolution, kParamCurrentPage, kParamTotalPages,
             kParamCacheState, kParamCacheValid, kParamCacheValue4, kParamCacheValue5, kParamCachePointer,
             kParamCachedSelection});
    listen({kParamUnzoomed, kParamZoomed, kParamRunStarted, kParamCacheStoreRecord, kParamClearRecords,
            kParamPhotosDone, kParamCacheValueA, kParamPublishScanArea, kParamLastError, kParamCacheValueB,
            kParamHwAdfFlag, kParamRunUntilIdle});
    m_source.listen(*this);
    listen({kParamDibBuffer, kParamRunFinished});
}

ParamValue TnoRescanCache::get(ParamKey key)
{
    switch (key) {
    case kParamCacheWidth: return toBedUnits(m_inFormat.m_width, m_inFormat.exactXResolution());
    case kParamCacheHeight: return toBedUnits(m_inFormat.m_height, m_inFormat.exactYResolution());
    case kParamCacheResolution: return m_cacheResolution;
    case kParamCurrentPage: return m_currentPage;
    case kParamTotalPages: return m_pages->count();
    case kParamCacheState: return m_pageStored;
    // A change of source may reach others first, and the old source's image is no longer valid for them.
    case kParamCacheValid: return holdsChosenSource();
    case kParamCacheValue5: return m_active;
    case kParamCachePointer: return holdsChosenSource() ? &m_image : nullptr;
    case kParamCachedSelection: return &m_storedSelection;
    default: return {};
    }
}

void TnoRescanCache::set(ParamKey key, ParamValue value)
{
    switch (key) {
    case kParamCurrentPage: moveToPage(value.asInt()); break;
    case kParamCacheValue4:
        if (value.asBool())
            release();
        break;
    case kParamCacheValue5:
        m_active = value.asBool();
        release();
        break;
    case kParamCachedSelection: m_storedSelection = value.asRecord(m_storedSelection); break;
    default: break;
    }
}

void TnoRescanCache::changed(ParamKey key)
{
    if (m_source.heard(key, *this))
        return forgetSource();
    if (std::optional<ZoomedBefore> before = m_zoomTrial.follow(*this, key);
        before && before->source == m_source.source())
        returnFromZoom(std::move(*before));

    switch (key) {
    case kParamUnzoomed: onUnzoomed(); break;
    case kParamZoomed: onZoomed(); break;
    case kParamRunStarted:
        if (m_mode == kCacheServeSelection) {
            m_mode = kCacheServe;
            m_outFormat = m_inFormat;
        }
        break;
    case kParamCacheStoreRecord: loadPage(); break;
    case kParamCacheValueA:
    case kParamCacheValueB: m_loadProgress = !getParamBool(kParamCacheValueA) || getParamBool(kParamCacheValueB); break;
    case kParamClearRecords: onNewJob(); break;
    case kParamPhotosDone: m_photoCountdown = getParam(kParamNumberOfPhotos); break;
    case kParamPublishScanArea: prepareOutput(); break;
    case kParamLastError: onLastError(); break;
    case kParamHwAdfFlag: m_adfFlag = getParamBool(key); break;
    case kParamRunUntilIdle: m_runUntilIdle = true; break;
    default: break;
    }
}

// The cache can hold, cut and turn continuous tones only, so the device must not threshold ahead of it.
Offer TnoRescanCache::offerControl(TscanControl& control)
{
    return !m_bypass && dynamic_cast<ThalfControl*>(&control) ? Offer::kStop : Offer::kPassOn;
}

void TnoRescanCache::onUnzoomed()
{
    if (m_resetDone)
        return;
    if (!m_zoomed)
        release();
    if (!isServing())
        m_mode = kCacheRecordPass;
    m_resetDone = true;
    if (m_opening)
        fire(kParamCancelRun);
    takePart(true);
}

// A feeder page is zoomed within the held image; anything else is scanned again.
void TnoRescanCache::onZoomed()
{
    if (m_adfFlag) {
        m_zoomTrial.keep({m_zoomed, m_source.source(), std::move(m_image)});
        takePart(true);
        release();
        // A file comes whole whatever area is asked for, so the zoomed area has to be cut from it first.
        if (getParamBool(kParamFromFileSource))
            m_mode = kCacheRecordAtOpen;
    } else {
        m_zoomTrial.keep({m_zoomed, m_source.source(), {}});
    }
    m_zoomed = true;
}

void TnoRescanCache::returnFromZoom(ZoomedBefore before)
{
    m_zoomed = before.zoomed;
    if (before.image && !m_image)
        hold(std::move(before.image));
}

void TnoRescanCache::onNewJob()
{
    forgetPages();
    m_lastError = kNoError;
    release();
    fire(kParamCacheSpoolReset);
    m_zoomed = false;
}

// After a failed output the caller still sees the cropped preview, so its place on the bed stays published. A fed page
// cannot be scanned again, and stays held as well.
void TnoRescanCache::onLastError()
{
    m_lastError = getParam(kParamLastError);
    m_selectionServe = false;
    if (m_lastError != kNoError && m_lastError != kUserCancel && !m_standsForBed && m_adfFlag)
        dropImage();
}

// After a change of source an output scans the new one, as it would in a fresh session: an image, a page or a photo
// kept from the old one would be handed over as the new one's. What the old source's zoom left is of no use either.
void TnoRescanCache::followSource()
{
    if (m_source.changed(*this))
        forgetSource();
}

void TnoRescanCache::forgetSource()
{
    forgetPages();
    release();
    m_zoomed = m_runUntilIdle = false;
    m_photoCountdown = -1;
}

// Decides whether the coming output is served from the cache, recorded into it, or scanned past it.
void TnoRescanCache::prepareOutput()
{
    followSource();
    if (getParamBool(kParamPreviewValid)) {
        if (m_adfFlag)
            return takePart(false);
        m_mode = kCacheServeSelection;
        m_selectionServe = true;
        // A straightened image is smaller than the area it was turned from, and so is each selection served from it:
        // the output's size follows the pixels served, or they would be stretched back to the area's.
        if (const Shrinkage shrinkage = m_image.shrinkage; shrinkage != Shrinkage{}) {
            const double percent = getParamDouble(kParamPercentScale);
            publishExtents(percent * shrinkage.x, percent * shrinkage.y);
        }
    } else if (getParamBool(kParamMultiPhotoEnabled)) {
        preparePhotoOutput();
    } else {
        takePart((getParamBool(kParamAutoCropEnabled) || isStraighteningOn(*this)) && !getParamBool(kParamADFEnabled));
        // Whatever the mode: after a release the lines would otherwise be recorded as they pass, and leave uncut.
        if (m_active && !m_image)
            m_mode = kCacheRecordAtOpen;
    }
}

void TnoRescanCache::preparePhotoOutput()
{
    const bool feeder = getParamBool(kParamADFEnabled);
    const bool onePhotoPerSheet = feeder && getParam(kParamADFType) == 0;
    if (onePhotoPerSheet && m_photoCountdown == -1)
        m_photoCountdown = 1;

    // A fed sheet cannot be scanned again, so each is given once: whole by the output that records it, then photo by
    // photo as the caller chooses them. An output with no photo chosen then takes the next sheet, as it would without
    // several photos, and so does one after the last photo while sheets remain.
    const bool sheetGiven = (m_given && !m_runUntilIdle) || (m_photoCountdown == 0 && getParamBool(kParamADFReady));
    const bool nextSheetDue = m_image && feeder && sheetGiven;
    // Also after a release: the lines would otherwise be recorded as they pass, at a resolution chosen for an earlier
    // job.
    if ((!m_image && m_mode != kCacheRecordAtOpen) || nextSheetDue) {
        // Photos that the caller placed on the glass before it was scanned stay, and each is scanned on its own.
        if (!feeder && getParam(kParamNumberOfPhotos) > 0)
            return takePart(false);
        fire(kParamClearRecords);
        m_mode = kCacheRecordAtOpen;
        if (m_adfFlag)
            chooseCacheResolution();
        if (onePhotoPerSheet)
            m_photoCountdown = 1;
    }
    if (m_mode == kCacheRecordAtOpen)
        return takePart(true);

    if (m_adfFlag && m_cacheResolution < m_finalResolution * m_scale * 0.01) {
        setParam(kParamFinalResolution, m_finalResolution);
        setParamDouble(kParamPercentScale, m_scale);
        takePart(false);
        publishExtents(m_scale, m_scale);
    }
    if (m_image && std::exchange(m_runUntilIdle, false)) {
        --m_photoCountdown;
        m_mode = kCacheServeSelection;
    } else if (m_image && m_active && m_mode == kCacheServe) {
        // The first photo found is current, but the whole image is served: the output takes neither that photo's size
        // nor its skew.
        publishHeldSize();
        forgetPhotoSkew();
    }
}

void TnoRescanCache::chooseCacheResolution()
{
    m_finalResolution = getParam(kParamFinalResolution);
    m_scale = getParamDouble(kParamPercentScale);
    const double wantedDpi = m_finalResolution * m_scale * 0.01;

    const Trect area = getParamRect(kParamScanRect);
    const bool smallFilm = getParamBool(kParamBrelScanEnabled) && wantedDpi <= kMaxFilmDpi &&
                           int64_t{area.width()} * area.height() <= kMaxFilmArea;
    const double factor = smallFilm ? kFilmFactor : 1.0;
    m_cacheResolution = truncateTo(std::min(wantedDpi, kPhotoCacheDpi * factor));
    if (wantedDpi <= kPhotoCacheDpi * factor)
        return;

    const double percent = 100 * factor;
    setParam(kParamFinalResolution, kPhotoCacheDpi);
    setParamDouble(kParamPercentScale, percent);
    if (percent != m_scale)
        publishExtents(percent, percent);
}

// The size in inches that the scan rectangle has at these scales.
void TnoRescanCache::publishExtents(double percentX, double percentY)
{
    const Trect area = getParamRect(kParamScanRect);
    setParamDouble(kParamScanExtentX, area.width() * percentX / (100 * kBedUnitsPerInch));
    setParamDouble(kParamScanExtentY, area.height() * percentY / (100 * kBedUnitsPerInch));
}

// The size in inches that the held image has at the scale it was recorded for.
void TnoRescanCache::publishHeldSize()
{
    const TimageFormat& format = m_image.format();
    setParamDouble(kParamScanExtentX, format.m_xScale * 0.01 * format.m_width / format.m_xResolution);
    setParamDouble(kParamScanExtentY, format.m_yScale * 0.01 * format.m_height / format.m_yResolution);
}

void TnoRescanCache::forgetPhotoSkew()
{
    setParamDouble(kParamSkewAngle, 0);
    setParamDouble(kParamSkewExtra, 0);
}

void TnoRescanCache::takePart(bool active)
{
    m_active = active;
    m_bypass = !active;
}

// May be called from inside a pull: a recording pass then goes on without recording, and a served one ends.
void TnoRescanCache::dropImage()
{
    if (m_mode == kCachePassThrough)
        return;
    m_image = {};
    m_recording = {};
    m_loadedPage = 0;
    m_given = m_standsForBed = false;
    if (m_pass == Pass::kRecording)
        m_pass = Pass::kThrough;
    else if (m_pass == Pass::kServing)
        m_pass = Pass::kEnded;
    m_mode = getParamBool(kParamCopyScanMode) ? kCacheRecordAtOpen : kCacheRecordPass;
}

void TnoRescanCache::release()
{
    if (m_mode == kCachePassThrough)
        return;
    dropImage();
    setParamPoint(kParamScanOffset, {});
    setParamPoint(kParamCachedScale, {});
}

}  // namespace dravix
