/*
 * Turns events into the decision whether the coming pass is analysed, and a pass into rectangles,
 * skew and photos. changed keeps that decision in m_analysePass and m_bypass, which postInit reads
 * before it sets up m_pass. A request for the crop or the skew, or the end of a run, can lead to
 * computeResultIfDue, which takes m_pass out and hands it to takeResult. postInit also wants
 * m_cropRect empty, so the places that clear it help decide when a page may be analysed again.
 */
#include "analysis/page/page_analysis.h"

#include "analysis/page/crop_result.h"
#include "pipeline/straightening.h"

namespace dravix {

TpageAnalysis::TpageAnalysis(cParamRoot* root) : TransformSW(root), m_autoCrop(root), m_autoFind(root)
{
    provide({kParamAutoCropRect, kParamAutoCropRect2, kParamAutoSkew, kParamAutoCropScanType, kParamAnalysisLidLevel,
             kParamAnalysisMode});
    listen({kParamAutoStraightenEnabled, kParamRunStarted, kParamRunFinished, kParamPreview, kParamZoom,
            kParamPublishScanArea});
    listenToRecordEvents(*this);
    listenSync(kParamLidLevel);
    m_source.listenSync(*this);
    listen({kParamDibBuffer, kParamLastError});
}

ParamValue TpageAnalysis::get(ParamKey key)
{
    switch (key) {
    case kParamAutoCropRect: computeResultIfDue(); return &m_cropRect;
    // This request computes nothing. It returns what the last computation, clearing or zoom left
    // behind.
    case kParamAutoCropRect2: return &m_imageRect;
    case kParamAutoSkew:
        if (isStraighteningOn(*this))
            computeResultIfDue();
        return ParamValue::fromDouble(m_skew);
    case kParamAutoCropScanType: return m_scanType;
    case kParamAnalysisLidLevel: return m_lidLevel;
    case kParamAnalysisMode: return m_analysisMode;
    default: return {};
    }
}

void TpageAnalysis::set(ParamKey key, ParamValue value)
{
    // A scan type set in mid-pass still counts, as takeResult hands it to the finder again. The
    // mode is handed over in setUpPass, so a change waits for the next pass.
    if (key == kParamAutoCropScanType)
        m_scanType = value.asInt();
    else if (key == kParamAnalysisMode)
        m_analysisMode = value.asInt();
}

void TpageAnalysis::changed(ParamKey key)
{
    if (key == kParamBrelScanEnabled)
        m_bypass = !isAnalysisWanted();
    if (m_source.heard(key, *this))
        return forgetSource();
    // Rectangles kept from before a zoom are put back if the source is still the one they were
    // found on. The switch below runs afterwards and may clear them again.
    if (const std::optional<RectanglesBefore> before = m_zoomTrial.follow(*this, key);
        before && before->source == m_source.source()) {
        m_cropRect = before->crop;
        m_imageRect = before->image;
    }

    switch (key) {
    case kParamAutoStraightenEnabled:
        if (!isStraighteningOn(*this))
            m_skew = 0;
        break;
    case kParamPreview:
        m_zoomTrial.forget();
        m_pass.reset();
        m_previewComing = m_analysePass = true;
        clearRectangles();
        break;
    case kParamRunStarted:
        // The exchange makes one announced preview serve one run. A run that starts without it
        // leaves the decision and the rectangles as they are.
        if (std::exchange(m_previewComing, false)) {
            analyseComingPass(isAnalysisWanted());
            clearRectangles();
        }
        break;
    case kParamZoom:
        // The rectangles must be kept before they are cleared below, or empty ones would come
        // back.
        m_zoomTrial.keep({m_cropRect, m_imageRect, m_source.source()});
        analyseComingPass(false);
        clearRectangles();
        break;
    case kParamRunFinished: onRunFinished(); break;
    case kParamPublishScanArea: onOutputComing(); break;
    case kParamLidLevel: m_lidLevel = saturateTo<uint8_t>(getParam(key)); break;
    case kParamClearRecords:
        m_cropRect = {};
        m_photos.clearRegions();
        break;
    case kParamStoreRecord: m_photos.storeRegions(getParam(kParamCurrentPage)); break;
    case kParamRecallRecord: m_photos.recallRegions(getParam(kParamCurrentPage)); break;
    case kParamDeleteRecord: m_photos.deleteRegion(PhotoSlot::current(*this)); break;
    default: break;
    }
}

// A result stands until a new job, but the crop and the photos found on one source are not to be cut from another.
void TpageAnalysis::forgetSource()
{
    clearRectangles();
    m_skew = 0;
    m_photos.clearRegions();
}

bool TpageAnalysis::isCropRectWanted() const
{
    // The low byte alone switches the page on: a value of 256 counts as off, 257 as on.
    return getParamBool(kParamAutoCropEnabled) || static_cast<uint8_t>(getParam(kParamAutoPageEnabled)) != 0;
}

bool TpageAnalysis::isAnalysisWanted() const { return isCropRectWanted() || isStraighteningOn(*this); }

void TpageAnalysis::analyseComingPass(bool analyse)
{
    // A pass whose result has not been computed is dropped here. m_bypass is set both ways because
    // postInit may have raised it for a format that cannot be analysed.
    m_pass.reset();
    m_analysePass = analyse;
    m_bypass = !analyse;
}

// Heard whenever the model is idle, whether a run went before or not.
void TpageAnalysis::onRunFinished()
{
    if (m_bypass)
        return;
    // After an error the pass is dropped without a result. The call below also raises m_bypass, so
    // further idle events return at once.
    if (!getParamBool(kParamLastError))
        computeResultIfDue();
    analyseComingPass(false);
}

void TpageAnalysis::onOutputComing()
{
    // With a valid preview the output goes by what the preview found, and its own lines are not
    // analysed.
    if (getParamBool(kParamPreviewValid))
        return analyseComingPass(false);
    m_previewComing = false;
    analyseComingPass(isAnalysisWanted());
    if (m_streaming)
        m_autoCrop.setMarginFlag(true);
}

void TpageAnalysis::computeResultIfDue()
{
    if (m_bypass || !m_pass || m_pass->linesReceived == 0)
        return;
    // The finder still lacks the last, partly filled block: of 400 working lines it has had 300.
    // This must happen while m_pass is in place. A request in mid-pass ends the analysis there,
    // since later lines find no pass.
    feedFinders();
    // Those who hear of the result ask for it again at once, and must find nothing left to compute.
    const Pass pass = *std::exchange(m_pass, std::nullopt);
    if (isAnalysisWanted())
        takeResult(pass);
}

void TpageAnalysis::takeResult(const Pass& pass)
{
    CropConverter converter{pass.input, pass.geometry, pass.scanner, m_scanType, isStraighteningOn(*this)};
    // The sheet may have ended early, so the conversion goes by the lines that came, not by the
    // height announced.
    converter.input.setHeight(pass.linesReceived);
    m_imageRect = converter.imageRect();

    if (m_streaming) {
        m_autoCrop.setScanType(m_scanType);
        const FoundPhoto print = converter.convertCropResult(m_autoCrop.computeCropSkew());
        // When straightening alone is wanted, the crop is the whole image and the print found
        // supplies just its skew.
        m_cropRect = converter.withRoundedHeight(isCropRectWanted() ? print.rect : m_imageRect);
        m_skew = print.skew;
        return;
    }

    m_autoFind.setScanType(m_scanType);
    m_autoFind.computeCropSkew(pass.scanner);
    PhotoList photos = m_autoFind.getCropSkewInfo();
    for (FoundPhoto& photo : photos)
        photo = converter.convertCropResult(photo);
    m_photos.current = photos;

    // Each of several photos is straightened on its own, so the page as a whole is not.
    const bool multiPhoto = getParamBool(kParamMultiPhotoEnabled);
    // The first photo stands for the page, so the list must not be empty here.
    m_cropRect = photos.front().rect;
    m_skew = multiPhoto ? 0.0 : photos.front().skew;
    if (multiPhoto)
        publishRegions(photos);
}

// The selection map answers with record events, which replace the current list: `photos` must not be that list.
void TpageAnalysis::publishRegions(const PhotoList& photos)
{
    fire(kParamDeleteAllPhotos);
    setParam(kParamSelectionIsAuto, true);
    for (const FoundPhoto& photo : photos) {
        // The event carries no value of its own, so rectangle and skew have to be set before it is
        // fired.
        setParamRect(kParamPhotoRect, photo.rect);
        setParamDouble(kParamPhotoSkew, photo.skew);
        fire(kParamNewPhoto);
    }
    fire(kParamPhotosDone);
}

}  // namespace dravix
