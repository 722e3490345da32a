// Several photos on one bed. The selection map keeps them, and counts them from 1; the caller counts from 0.
#include "com/session.h"
#include "pipeline/scan_source.h"

namespace dravix {

bool CVortan::hasSeveralPhotos() const
{
    return getParamBool(kParamMultiPhotoEnabled) && getParam(kParamNumberOfPhotos) > 1;
}

// A preview of one source is none of another's, so an output then scans the new source as a fresh session would. The
// stages forget what they kept as they hear the change (SourceListener); this is what the session and the selection
// map keep.
void CVortan::changeSource(const std::function<void()>& change)
{
    const ScanSource before = chosenSource(*this);
    // The selection map may reset the scale as it hears the change.
    const double scale = getParamDouble(kParamPercentScale);
    change();
    if (chosenSource(*this) == before)
        return;
    m_previewed = false;
    fire(kParamDeleteAllPhotos);
    forgetEngineScale();
    // The selection map has carried the selection over while the old preview still held; now it maps the new bed as
    // one that has had no preview, at the default scale.
    fire(kParamSelectionReset);
    setParamDouble(kParamPercentScale, m_scaleByCaller ? scale : kFullScalePercent);
    forgetEngineSelection();
}

// The default scale that the engine chose for a preview of film goes with it; one that the caller put stays.
void CVortan::forgetEngineScale()
{
    if (!m_scaleDefaultByCaller)
        setParamDouble(kParamPercentScaleDefault, kFullScalePercent);
}

// A selection that the caller made is carried over, cut to fit the new bed; one that the engine found belongs to the
// old preview, and the output then takes the whole of the new bed.
void CVortan::forgetEngineSelection()
{
    if (m_selectionFoundByEngine)
        m_selectionBounds = {};
    if (!m_selectionBounds.isEmpty())
        return;
    setParam(kParamSelectionIsAuto, 0);
    select(getParamRect(kParamDrawRect));
}

STDMETHODIMP CVortan::get_MultiPhotoEnabled(LONG* value)
{
    return answer(kGuarded, value, [&] { return getParamBool(kParamMultiPhotoEnabled); });
}

STDMETHODIMP CVortan::put_MultiPhotoEnabled(LONG value)
{
    return putKey(kGuarded, kParamMultiPhotoEnabled, value != 0);
}

STDMETHODIMP CVortan::get_CurrentPhoto(LONG* value)
{
    return answer(kUnguarded, value, [&] { return saturateTo(int64_t{getParam(kParamCurrentPhoto)} - 1); });
}

STDMETHODIMP CVortan::put_CurrentPhoto(LONG value)
{
    const auto changePhoto = [&] {
        if (getParamBool(kParamPreviewValid) && isSelectionMade())
            fire(kParamStoreRecord);
        setParam(kParamCurrentPhoto, saturateTo(int64_t{value} + 1));
        // The model runs to the end only inside a synchronous run; otherwise the timer brings the preview up to
        // date after the put returns. The cache hears it either way: from a fed sheet without a preview, it then
        // serves the current photo rather than the whole sheet, and counts the photos until the next sheet.
        fire(kParamRunUntilIdle);
    };
    return callOutsideRun(kGuarded, [&] { return withTimerStopped(changePhoto); });
}

STDMETHODIMP CVortan::AddPhoto(tagRECT rect)
{
    return call(kGuarded, [&] {
        const Trect photo = toBusRect(rect);
        if (photo.isEmpty())
            fire(kParamStoreRecord);
        else
            setParamRect(kParamAddPhotoRect, photo);
    });
}

STDMETHODIMP CVortan::DeleteCurrentPhoto()
{
    return call(kGuarded, [&] {
        fire(kParamDeleteCurrentPhoto);
        // So that every listener hears which photo is current now.
        setParam(kParamCurrentPhoto, getParam(kParamCurrentPhoto));
    });
}

STDMETHODIMP CVortan::GetAllPhotos(LONG* count, tagRECT** rectangles)
{
    if (!count || !rectangles)
        return E_POINTER;
    *count = 0;
    *rectangles = nullptr;

    return call(kUnguarded, [&] {
        const int32_t total = getParam(kParamNumberOfPhotos);
        platform::TaskPtr<tagRECT> photos(static_cast<tagRECT*>(platform::allocateTaskMemory(total * sizeof(tagRECT))));
        if (!photos)
            return E_OUTOFMEMORY;

        for (int32_t index = 0; index < total; ++index) {
            setParam(kParamPhotoIndex, index + 1);
            photos.get()[index] = toCallerRect(getParamRect(kParamIndexedPhotoRect));
        }
        *count = total;
        *rectangles = photos.release();
        return S_OK;
    });
}

}  // namespace dravix
