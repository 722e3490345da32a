// The selection map's keys.
#include "stages/geometry/selection/selection_map.h"

#include <utility>

namespace dravix {
namespace {

// The order is top, left, bottom, right, as bedRect() fills it: 3508 bed units high and 2550 wide.
// It stands only until reset() or a size event replaces m_scanArea.
constexpr Trect kInitialBed{0, 0, 3508, 2550};
constexpr Trect kNoRect;
// A double, like the next one, so that dividing a byte count keeps its fraction.
constexpr double kBytesPerMegabyte = 1 << 20;
constexpr double kBytesPerGigabyte = 1 << 30;
constexpr double kLargestImageSize = 32767.0;  // gigabytes
constexpr double kPercent = 0.01;
constexpr int32_t kAspectFree = 0;
constexpr int32_t kAspectLocked = 2;

// Pointers to members let lengthInView() serve both extents on either axis without a copy of the
// function for each.
constexpr auto kSelectionExtent = &TselMapSide::m_selectionExtent;
constexpr auto kOutputExtent = &TselMapSide::m_outputExtent;

}  // namespace

TselMap::TselMap(cParamRoot* root) : cCollaborator(root)
{
    m_scanArea = kInitialBed;

    provide({kParamDrawRect, kParamSelectionRect, kParamSelectionBounds, kParamImageOrigin, kParamScannerSelectionRect,
             kParamSelectionIsAuto, kParamSelectionLimitsChanged, kParamSelectionShown, kParamSelectionSpare,
             kParamClickPoint});
    provide({kParamSelectionWidth, kParamSelectionHeight, kParamOutputWidth, kParamOutputHeight, kParamOutputUnits,
             kParamPercentScale, kParamPercentScaleDefault, kParamImageBytes, kParamImageSizePart2,
             kParamImageSizePart3, kParamScaleFactor1, kParamScaleFactorX, kParamScaleFactorY});
    provide({kParamWidthLock, kParamHeightLock, kParamScaleLock, kParamSelectionAspectLock});
    // Some provided keys, such as kParamUnzoom, kParamDeleteCurrentPhoto and
    // kParamSelectionLimitsChanged, are requests: changed() acts on them, though no listen() names
    // them.
    provide({kParamZoomDone, kParamUnzoom, kParamZoomedFlag});
    provide({kParamCachedScale, kParamCachedValue2, kParamCachedValue3, kParamCachedValue4});
    provide({kParamCurrentPhoto, kParamNumberOfPhotos, kParamPhotoRect, kParamPhotoSkew, kParamAddPhotoRect,
             kParamDeleteCurrentPhoto, kParamDeleteRecord, kParamPhotoIndex, kParamIndexedPhotoRect});

    listen({kParamFinalResolution, kParamImageType, kParamAutoStraightenEnabled, kParamAutoDeskewEnabled});
    listen({kParamRotateTo90, kParamRotateClockwise, kParamRotateCounterClockwise, kParamRotateSet0, kParamRotateSet90,
            kParamRotateSet180, kParamRotateSet270, kParamResetRotation, kParamResetMirror, kParamMirrorState,
            kParamSkewExtra});
    listen({kParamPreview, kParamADFEnabled, kParamSelectionReset, kParamBrelScanChanged, kParamPhotoNegativeChanged});
    listen({kParamZoom, kParamCacheSpoolSelect, kParamCacheSpoolAsk, kParamPublishScanArea, kParamRunStarted});
    // These three have no case in changed(). They are there for m_zoomTrial, which is shown each
    // key before the switch.
    listen({kParamDibBuffer, kParamLastError, kParamRunFinished});
    listen({kParamXExtent, kParamYExtent, kParamPreviewWidth, kParamPreviewHeight, kParamPreviewSizeChanged,
            kParamCacheGeometryRestored, kParamAutoCropRect});
    listen({kParamStoreRecord, kParamRecallRecord, kParamClearRecords, kParamDeleteAllPhotos, kParamNewPhoto,
            kParamPhotosDone, kParamCacheStoreRecord});
    listenSync({kParamAllowedRect, kParamAutoExposureEnabled, kParamAutoColorEnabled, kParamAutoThresholdEnabled});
    // No source has been made yet: it is the start-up, or a call after it, that finds the device missing.
    m_selectionAwaitsBed = false;
}

// Not a pure read: the rectangle answers refresh the preview copies of the selection and overwrite
// m_queryRect.
ParamValue TselMap::get(ParamKey key)
{
    constexpr auto real = ParamValue::fromDouble;
    switch (key) {
    case kParamDrawRect: return answerRect(m_previewRect);
    // Derived afresh from the bed rectangle, and kept, because putWorkingRect() compares what the
    // caller sends back with this copy.
    case kParamSelectionRect: return answerRect(m_selectionRectPreview = bedToPreview(m_selectionRect));
    case kParamSelectionBounds: return answerSelectionBounds();
    case kParamImageOrigin: return &m_selection;
    case kParamScannerSelectionRect: return &m_scanArea;
    case kParamSelectionIsAuto: return m_selectionIsAuto;
    case kParamSelectionLimitsChanged: return &m_limitsRect;
    case kParamSelectionSpare: return &kNoRect;
    case kParamClickPoint: return &m_clickPoint;

    case kParamSelectionWidth: return real(lengthInView(kAxisX, kSelectionExtent, m_units));
    case kParamSelectionHeight: return real(lengthInView(kAxisY, kSelectionExtent, m_units));
    case kParamOutputWidth: return real(lengthInView(kAxisX, kOutputExtent, m_units));
    case kParamOutputHeight: return real(lengthInView(kAxisY, kOutputExtent, m_units));
    case kParamScaleFactorX: return real(lengthInView(kAxisX, kOutputExtent, kUnitsPixels));
    case kParamScaleFactorY: return real(lengthInView(kAxisY, kOutputExtent, kUnitsPixels));
    case kParamScaleFactor1: return m_pixelOverflow;
    case kParamOutputUnits: return m_units;
    // The scale is held as a fraction and crosses the bus in percent: 1.5 is answered as 150, and
    // set() turns 150 back into 1.5.
    case kParamPercentScale: return real(m_scale * 100);
    case kParamPercentScaleDefault: return real(m_defaultScale * 100);
    // This key and the next give one size in two units: 1610612736 bytes are answered as 1.5 here
    // and as 1536 there.
    case kParamImageBytes: return real(straightenedImageBytes() / kBytesPerGigabyte);
    case kParamImageSizePart2: return real(straightenedImageBytes() / kBytesPerMegabyte);
    case kParamImageSizePart3: return real(kLargestImageSize);

    case kParamWidthLock: return m_sides[kAxisX].m_locked;
    case kParamHeightLock: return m_sides[kAxisY].m_locked;
    case kParamScaleLock: return m_sizeLock;
    case kParamSelectionAspectLock: return m_aspectLock;
    case kParamZoomedFlag: return m_zoomed;
    case kParamCachedScale: return &m_cachedBorder;

    case kParamCurrentPhoto: return m_currentPhoto;
    case kParamNumberOfPhotos: return photoCount();
    case kParamPhotoIndex: return m_indexedPhoto;
    // The lookup is on the current page, so an index accepted on one page may find nothing on
    // another. The answer is then an empty value.
    case kParamIndexedPhotoRect: {
        const TselMapPhoto* photo = findPhoto(m_indexedPhoto);
        return photo ? answerRect(photo->m_state.m_selectionPreview) : ParamValue{};
    }
    default: return {};
    }
}

void TselMap::set(ParamKey key, ParamValue value)
{
    switch (key) {
    case kParamSelectionRect: putWorkingRect(value); break;
    case kParamSelectionBounds: putSelectionBounds(value); break;
    // Taken as it comes apart from the bounding: unlike the click point, it is not turned from the
    // caller's view.
    case kParamScannerSelectionRect: setScannerSelection(bounded(value.asRecord<Trect>())); break;
    case kParamSelectionIsAuto: m_selectionIsAuto = value.asBool(); break;
    case kParamClickPoint: m_clickPoint = pointToScanner(value.asRecord<Tpoint>()); break;

    case kParamSelectionWidth: setLengthInView(kAxisX, &TselMap::setSelectionExtent, value.asDouble()); break;
    case kParamSelectionHeight: setLengthInView(kAxisY, &TselMap::setSelectionExtent, value.asDouble()); break;
    case kParamOutputWidth: setLengthInView(kAxisX, &TselMap::setOutputExtent, value.asDouble()); break;
    case kParamOutputHeight: setLengthInView(kAxisY, &TselMap::setOutputExtent, value.asDouble()); break;
    case kParamOutputUnits: setUnits(value.asInt()); break;
    // The empty braces say that no edge was dragged, so the new scale does not come from the
    // caller moving one side.
    case kParamPercentScale: setScale(value.asDouble() * kPercent, {}); break;
    // The scale in use stays as it is; reset() takes the default over.
    case kParamPercentScaleDefault: m_defaultScale = value.asDouble() * kPercent; break;

    case kParamWidthLock: m_sides[kAxisX].m_locked = value.asBool(); break;
    case kParamHeightLock: m_sides[kAxisY].m_locked = value.asBool(); break;
    case kParamScaleLock: setLocks(value.asBool()); break;
    case kParamSelectionAspectLock: setAspectLock(value.asInt()); break;

    case kParamCachedScale:
    case kParamCachedValue3:
    case kParamCachedValue4: putCacheGeometry(key, value.asRecord<Tpoint>()); break;

    case kParamCurrentPhoto: selectPhoto(value.asInt()); break;
    case kParamAddPhotoRect: addPhoto(value.asRecord<Trect>()); break;
    // This rectangle arrives in bed units, while setSelection() expects preview pixels in scanner
    // orientation.
    case kParamPhotoRect: setSelection(bedToPreview(value.asRecord<Trect>())); break;
    case kParamPhotoSkew: setPhotoSkew(value.asDouble()); break;
    case kParamPhotoIndex:
        // An unknown number leaves the index alone. This is stricter than kParamCurrentPhoto,
        // where selectPhoto() also accepts one beyond the last photo.
        if (findPhoto(value.asInt()))
            m_indexedPhoto = value.asInt();
        break;
    default: break;
    }
}

void TselMap::changed(ParamKey key)
{
    // Must come before the switch. When the trial hands back a saved state, the zoom's scan has
    // failed: the state is restored and the event goes no further, so no case works on geometry
    // that is being undone.
    if (const std::optional<BeforeZoom> before = m_zoomTrial.follow(*this, key))
        return returnFromFailedZoom(*before);

    switch (key) {
    case kParamFinalResolution:
        // Only lengths in pixels depend on the resolution; the image size is worked out again in
        // any unit.
        if (m_units == kUnitsPixels)
            announceLengths();
        updateImageSize();
        break;
    case kParamImageType: updateImageSize(); break;
    case kParamAutoStraightenEnabled:
    case kParamAutoDeskewEnabled: updateStraightening(); break;
    case kParamSkewExtra:
        // With several photos or a feeder, the skew belongs to the photo and is set by
        // setPhotoSkew() or restoreGeometry(). Both write this same parameter, so a value from
        // elsewhere must not replace the photo's own.
        if (!getParam(kParamMultiPhotoEnabled) && !getParam(kParamADFEnabled))
            m_photoSkew = getParamDouble(key);
        break;

    case kParamPreview:
    case kParamADFEnabled:
    case kParamSelectionReset:
    case kParamBrelScanChanged:
    // Only kParamPreview lays the area out for a new preview and ends with kParamUnzoomed. For the
    // others, while no preview is valid, computePreviewMapping() uses a small placeholder area.
    case kParamPhotoNegativeChanged: reset(key == kParamPreview); break;
    case kParamZoom: zoom(); break;
    case kParamUnzoom: unzoom(); break;
    // The two spool keys work in opposite senses: a true value clears the flag here, a false one
    // clears it in the next case. Neither can set it, so an unzoomed map stays unzoomed.
    case kParamCacheSpoolSelect: m_zoomed = m_zoomed && !getParam(key); break;
    case kParamCacheSpoolAsk: m_zoomed = m_zoomed && getParam(key); break;
    case kParamPublishScanArea: publishScanArea(); break;
    // From here on a reset no longer treats the layout as that of a preview still waiting for its
    // bed.
    case kParamRunStarted: m_previewAwaitsBed = false; break;

    case kParamAllowedRect: setAllowedRect(); break;
    case kParamXExtent: setBedWidth(); break;
    case kParamYExtent: setBedSize(); break;
    case kParamPreviewWidth: setPreviewExtent(kAxisX, getParam(key)); break;
    case kParamPreviewHeight: setPreviewExtent(kAxisY, getParam(key)); break;
    case kParamPreviewSizeChanged: followScannedSize(); break;
    case kParamCacheGeometryRestored: followRestoredPage(); break;
    case kParamAutoCropRect: followAutoCrop(); break;
    case kParamSelectionLimitsChanged: updateLimits(); break;

    case kParamStoreRecord: storePhoto(); break;
    // recallPhoto() fires this same key for the other stages. Its m_recalling guard makes the
    // nested call return at once.
    case kParamRecallRecord: recallPhoto(m_currentPhoto); break;
    case kParamCacheStoreRecord:
        // The cache is turning to another page, and has yet to make the stages recall a photo that may not be on it.
        if (!findPhoto(m_currentPhoto))
            m_currentPhoto = 1;
        break;
    case kParamClearRecords: beginJob(); break;
    case kParamDeleteCurrentPhoto: deletePhoto(); break;
    case kParamDeleteAllPhotos: clearPhotos(); break;
    case kParamNewPhoto: acceptFoundPhoto(); break;
    case kParamPhotosDone: finishFoundPhotos(); break;

    case kParamAutoExposureEnabled: followAutoSwitch(key, m_autoExposure); break;
    case kParamAutoColorEnabled: followAutoSwitch(key, m_autoColor); break;
    case kParamAutoThresholdEnabled: followAutoSwitch(key, m_autoThreshold); break;

    case kParamRotateTo90:
    case kParamRotateClockwise:
    case kParamRotateCounterClockwise:
    case kParamRotateSet0:
    case kParamRotateSet90:
    case kParamRotateSet180:
    // Whichever key arrived, turn or absolute setting, the resulting rotation is read from
    // kParamRotateTo90.
    case kParamRotateSet270: followRotation(); break;
    case kParamResetMirror:
    case kParamMirrorState: followMirror(); break;
    case kParamResetRotation: followOrientationReset(); break;
    default: break;
    }
}

ParamValue TselMap::answerRect(const Trect& inPreview)
{
    // Held in a member because the answer is given by address and a local would be gone on return.
    // The next rectangle answered overwrites it.
    m_queryRect = rectToView(inPreview);
    return &m_queryRect;
}

ParamValue TselMap::answerSelectionBounds()
{
    // The bed rectangle is the master; the preview copy is worked out again so that it follows the
    // present mapping.
    m_selectionPreview = bedToPreview(m_selection);
    // Straightening can leave the selection's corner outside the preview.
    if (getParam(kParamSkewExtra)) {
        for (Axis axis : {kAxisY, kAxisX}) {
            if (const int32_t start = startEdge(m_selectionPreview, axis); start < 0) {
                // The selection is moved inside first and cut afterwards, which keeps as much of
                // its size as fits. With a preview from 0 to 80, edges at -5 and 95 move to 0 and
                // 100, then are cut to 0 and 80. m_selection itself stays as it was.
                shiftAlong(m_selectionPreview, axis, -start);
                m_selectionPreview.intersect(m_previewRect);
            }
        }
    }
    return answerRect(m_selectionPreview);
}

double TselMap::straightenedImageBytes() const
{
    // A factor of 1.0 leaves its side alone, as beginJob() sets it. With 1.1 and 1.0, 100 million
    // bytes count as 110 million.
    return m_imageBytes * m_sides[kAxisX].m_straighten * m_sides[kAxisY].m_straighten;
}

void TselMap::putSelectionBounds(ParamValue inView)
{
    // No rectangle means the whole preview. While m_selectionIsAuto is set, the bounds are already
    // in scanner orientation, and turning them again would misplace them on a rotated or mirrored
    // view.
    if (const Trect* rect = inView.asPointer<const Trect>())
        setSelection(m_selectionIsAuto ? bounded(*rect) : rectToScanner(*rect));
    else
        setSelection(std::nullopt);
}

void TselMap::putWorkingRect(ParamValue inView)
{
    const Trect* given = inView.asPointer<const Trect>();
    if (!given) {
        // Without a rectangle the whole preview becomes the working area, and this path fires
        // nothing.
        setWorkingRect(m_previewRect);
        return;
    }
    // An unchanged rectangle must not be mapped back, since whole pixels are coarser than bed
    // units. At 10 units a pixel, an edge at 1234 shows as pixel 123 and would return as 1230. The
    // event below is fired even so.
    if (const Trect rect = rectToScanner(*given); rect != m_selectionRectPreview)
        setWorkingRect(rect);
    fire(kParamSelectionRect);
}

// What the image cache tells of its straightening.
void TselMap::putCacheGeometry(ParamKey key, Tpoint pair)
{
    // Writes x to the horizontal side and y to the vertical one, in whichever field is named.
    const auto store = [&](int32_t TselMapSide::*field) {
        m_sides[kAxisX].*field = pair.x;
        m_sides[kAxisY].*field = pair.y;
    };
    if (key == kParamCachedScale) {
        m_cachedBorder = pair;
        // The pair is kept for get() in any case, but becomes the crop border only outside a zoom
        // and with both parts nonzero: (12, 0) is answered later yet changes no border.
        if (m_zoomState == ZoomState::kNone && pair.x != 0 && pair.y != 0)
            store(&TselMapSide::m_cropBorder);
        return;
    }
    // set() passes just three keys, and the first has returned above, so anything but
    // kParamCachedValue3 here is kParamCachedValue4.
    store(key == kParamCachedValue3 ? &TselMapSide::m_referenceExtent : &TselMapSide::m_extentReduction);
    updateStraightening();
}

void TselMap::setUnits(int32_t units)
{
    // Nothing needs converting, since the extents are stored in bed units and lengths are worked
    // out when asked for. Setting the same unit again stays silent.
    if (std::exchange(m_units, units) != units)
        announceLengths();
}

void TselMap::announceLengths()
{
    fire({kParamSelectionWidth, kParamSelectionHeight, kParamOutputWidth, kParamOutputHeight});
}

// Fires nothing, so a caller that must make the change known does so itself, as setAspectLock()
// does.
void TselMap::setLocks(bool locked) { m_sizeLock = m_sides[kAxisX].m_locked = m_sides[kAxisY].m_locked = locked; }

void TselMap::setAspectLock(int32_t mode)
{
    m_aspectLock = mode;
    // Other modes are stored but leave the locks alone: mode 1 after mode 2 keeps all three set.
    if (mode == kAspectLocked || mode == kAspectFree) {
        setLocks(mode == kAspectLocked);
        fire(kParamScaleLock);
    }
}

void TselMap::followRotation()
{
    // The copy is updated before the events, because listeners may read the rectangles back from
    // inside fire().
    m_rotation = getParam(kParamRotateTo90);
    fire({kParamDrawRect, kParamSelectionBounds, kParamSelectionRect});
}

void TselMap::followMirror()
{
    m_mirror = getParamBool(kParamMirrorState);
    fire({kParamSelectionBounds, kParamSelectionRect});
}

// The two stages have reset themselves by now: they listened later, and so are told first.
void TselMap::followOrientationReset()
{
    const bool mirror = getParamBool(kParamMirrorState);
    if (getParam(kParamRotateTo90) != m_rotation) {
        // When both have changed, the mirror is copied first, so that the events of
        // followRotation(), which include those of followMirror(), already show the final state.
        // If neither has changed, nothing is fired.
        m_mirror = mirror;
        followRotation();
    } else if (mirror != m_mirror) {
        followMirror();
    }
}

void TselMap::followAutoSwitch(ParamKey key, bool& copy)
{
    // While a hand-adjusted photo is current, applyAutoSettingsOf() turns the switches off itself,
    // and those changes arrive here too. Ignoring them preserves the caller's choice, which
    // resumeAutoSettings() writes back after clearing the flag.
    if (!m_autoSuspended)
        copy = getParamBool(key);
}

}  // namespace dravix
