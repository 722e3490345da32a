// The photos of a preview. The selection map keeps their geometry, and its record events make every other stage keep
// its own settings for each.
#include <algorithm>

#include "pipeline/straightening.h"
#include "stages/geometry/selection/selection_map.h"

namespace dravix {

PhotoSlot TselMap::slotOf(int photo) const { return {getParam(kParamCurrentPage), photo}; }

const TselMapPhoto* TselMap::findPhoto(int photo) { return m_pages.find(slotOf(photo)); }

int TselMap::photoCount() const { return m_pages.photoCount(getParam(kParamCurrentPage)); }

void TselMap::storePhoto()
{
    const PhotoSlot slot = slotOf(m_currentPhoto);
    if (slot.page < 1)
        return;

    TselMapPhoto photo = m_pages.recall(slot);
    if (m_addingFromAnalysis) {
        photo.m_fromAnalysis = true;
    } else if (photo.m_fromAnalysis) {
        photo.m_autoSettings = false;  // the caller has worked on it
    } else if (m_restoreAutoOnStore) {
        photo.m_autoSettings = true;
        resumeAutoSettings();
    }
    photo.m_state = static_cast<const TselMapState&>(*this);
    m_pages.store(slot, photo);
}

void TselMap::resumeAutoSettings()
{
    m_restoreAutoOnStore = m_autoSuspended = false;
    setParam(kParamAutoExposureEnabled, m_autoExposure);
    setParam(kParamAutoColorEnabled, m_autoColor);
    setParam(kParamAutoThresholdEnabled, m_autoThreshold);
    if (getParam(kParamAutoTypeEnabled))
        fire(kParamAutoTypeRequest);
}

void TselMap::recallPhoto(int number)
{
    if (m_recalling)
        return;
    if (!findPhoto(number)) {
        forgetGeometry();
        fire({kParamSelectionShown, kParamSelectionRect});
        return;
    }

    // A copy, since a listener may store a photo and so move the table.
    const TselMapPhoto photo = *findPhoto(number);
    m_currentPhoto = number;
    if (getParam(kParamPreviewValid) && photo.m_fromAnalysis)
        applyAutoSettingsOf(photo);
    restoreGeometry(photo.m_state);

    const bool multiPhoto = getParamBool(kParamMultiPhotoEnabled);
    if (multiPhoto && !getParam(kParamIsBusy)) {
        m_recalling = true;
        fire(kParamRecallRecord);
        m_recalling = false;
    }
    fire(kParamSelectionShown);
    // The working rectangle would start the automatic analyses over the caller's own settings.
    if (photo.m_autoSettings || !multiPhoto)
        fire(kParamSelectionRect);
}

void TselMap::applyAutoSettingsOf(const TselMapPhoto& photo)
{
    m_autoSuspended = !photo.m_autoSettings;
    setParam(kParamAutoExposureEnabled, photo.m_autoSettings && m_autoExposure);
    setParam(kParamAutoColorEnabled, photo.m_autoSettings && m_autoColor);
    if (m_autoSuspended) {
        setParam(kParamAutoThresholdEnabled, false);
        return;
    }
    if (m_autoThreshold)
        fire(kParamAutoThreshold);
    if (getParam(kParamAutoTypeEnabled))
        fire(kParamAutoTypeRequest);
}

void TselMap::restoreGeometry(const TselMapState& state)
{
    static_cast<TselMapState&>(*this) = state;
    m_selection = previewToBed(m_selectionPreview);
    setWorkingRect(m_selectionPreview);
    setParamRect(kParamScanRect, m_scanArea);
    setParamDouble(kParamSkewExtra, m_photoSkew);
}

// Back to a single photo without zoom.
void TselMap::forgetGeometry()
{
    TselMapState plain;
    plain.m_scanArea = plain.m_resetScanRect = m_scanArea;
    plain.m_previewRect = m_previewRect;
    plain.m_selectionPreview = m_selectionRectPreview = m_selectionPreview;
    // A fed page without photos is still on show, and can be selected from.
    if (getParam(kParamPreviewValid))
        plain.setPreviewScales(m_scanArea, m_previewRect);
    static_cast<TselMapState&>(*this) = plain;
}

// One beyond the last photo is allowed: the next store adds it.
void TselMap::selectPhoto(int number)
{
    if (number > photoCount() + 1)
        return;
    if (number > 0)
        m_currentPhoto = number;
    const TselMapPhoto* photo = findPhoto(m_currentPhoto);
    if (!photo)
        return;

    const Trect selection = photo->m_state.m_selectionPreview;
    setParam(kParamSelectionIsAuto, true);
    recallPhoto(m_currentPhoto);
    setSelection(selection);
}

void TselMap::addPhoto(const Trect& inView)
{
    if (!m_addingFromAnalysis)
        m_restoreAutoOnStore = true;
    setSelection(rectToScanner(inView));
    m_photoSkew = 0;
    m_currentPhoto = photoCount() + 1;
    fire({kParamStoreRecord, kParamNumberOfPhotos});
}

void TselMap::setPhotoSkew(double degrees)
{
    if (!isStraighteningOn(*this))
        return;
    m_photoSkew = degrees;
    setParamDouble(kParamSkewExtra, degrees);
}

void TselMap::acceptFoundPhoto()
{
    m_addingFromAnalysis = true;
    fire(kParamStoreRecord);
    ++m_currentPhoto;
    fire(kParamNumberOfPhotos);
}

void TselMap::finishFoundPhotos()
{
    if (photoCount() > 0) {
        recallPhoto(1);
        fire(kParamNumberOfPhotos);
    }
    m_addingFromAnalysis = false;
}

void TselMap::deletePhoto()
{
    if (!findPhoto(m_currentPhoto))
        return;
    m_pages.erase(slotOf(m_currentPhoto));
    fire(kParamDeleteRecord);
    m_currentPhoto = std::max(1, m_currentPhoto - 1);
    fire(kParamNumberOfPhotos);
}

// Those of the other pages stay: the sheets of one preview are searched one after the other.
void TselMap::clearPhotos()
{
    while (findPhoto(1))
        m_pages.erase(slotOf(photoCount()));
    m_currentPhoto = 1;
}

void TselMap::beginJob()
{
    m_pages.clear();
    m_currentPhoto = m_indexedPhoto = 1;
    m_autoSuspended = m_autoCropAdopted = false;
    m_zoomState = ZoomState::kNone;
    m_baseScanRect = m_zoomSelection = m_limitedPreviewRect = m_limitedZoomArea = {};
    m_autoCropRect = m_adoptedCropRect = {};
    m_savedScanOffset = {};
    for (TselMapSide& side : m_sides)
        side.m_straighten = 1.0;
    setLocks(false);
    m_aspectLock = 0;

    // A fed page that is scanned without a preview is taken whole.
    if (!getParam(kParamPreviewValid) && (getParam(kParamADFEnabled) || getParam(kParamUseADFDuplex))) {
        m_scanArea = orFallbackBed({0, 0, getParam(kParamYExtentPixel), getParam(kParamXExtentPixel)});
        setSelection(m_allowedRect);
        publishScanArea();
    }
}

}  // namespace dravix
