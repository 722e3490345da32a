// Output jobs. The session prepares the bus and fires a view's key; the view runs the whole job inside that call, and
// posts its failure as the last error.
#include <cstddef>

#include "com/session.h"
#include "io/destinations/output_file.h"
#include "pipeline/image_format.h"
#include "pipeline/palette.h"

namespace dravix {
namespace {

// The value of kParamADFType.
constexpr int32_t kPhotoFeeder = 0;

constexpr double kOnePercent = 0.01;
constexpr uint16_t kLogPaletteVersion = 0x300;
constexpr VN_TWAIN_IMAGE_INFO kUnknownImage{0, {}, 0, 1.0, 0, 0};

// Null when there is no memory.
tagLOGPALETTE* allocateLogPalette(const Tpalette& palette)
{
    const auto count = static_cast<uint16_t>(std::clamp<int>(palette.m_count, 0, Tpalette::kCapacity));
    const size_t size = offsetof(tagLOGPALETTE, palPalEntry) + count * sizeof(tagPALETTEENTRY);
    auto* block = static_cast<tagLOGPALETTE*>(platform::allocateTaskMemory(std::max(size, sizeof(tagLOGPALETTE))));
    if (!block)
        return nullptr;

    block->palVersion = kLogPaletteVersion;
    block->palNumEntries = count;
    std::transform(palette.m_entries.begin(), palette.m_entries.begin() + count, block->palPalEntry,
                   [](const auto& entry) {
                       return tagPALETTEENTRY{uint8_t(entry.red), uint8_t(entry.green), uint8_t(entry.blue), 0};
                   });
    return block;
}

// Automatic page analysis would choose its own area instead of the caller's.
void runJob(const cCollaborator& bus, bool withoutPageAnalysis, const std::function<void()>& job)
{
    if (withoutPageAnalysis)
        withKeySetTo(bus, kParamAutoPageEnabled, 0, job);
    else
        job();
}

}  // namespace

bool CVortan::feedsPhotos() const { return getParamBool(kParamADFEnabled) && getParam(kParamADFType) == kPhotoFeeder; }

// The analyses work on a preview, which a fed photo has not had.
bool CVortan::needsPreviewBeforeOutput() const { return !m_previewed && m_bestQualityAPF && feedsPhotos(); }

void CVortan::previewSynchronously()
{
    const ScopedValue synchronous(m_synchronousRun);
    fire(kParamClearRecords);
    Preview();
    fire(kParamRunUntilIdle);
}

void CVortan::selectAllUnlessPreviewed()
{
    if (m_selectionBounds.isEmpty() && !m_previewed)
        SelectAll();
}

STDMETHODIMP CVortan::SaveToFile(LONG fileType, BSTR fileName)
{
    return callForOutput(kUnguarded, [&] {
        if (isBusy())
            return S_FALSE;
        if (platform::textOf(fileName).empty())
            return E_INVALIDARG;
        // Now, before the caller's messages and events have had a chance to move the current folder.
        platform::Bstr path(resolvedOutputName(platform::textOf(fileName)));

        const bool appliesProfile = !m_previewed && !m_profileName.empty();
        if (appliesProfile)
            applyProfile();
        return withTimerStopped([&] { return saveFinalImage(fileType, std::move(path), appliesProfile); });
    });
}

HRESULT CVortan::saveFinalImage(LONG fileType, platform::Bstr path, bool appliesProfile)
{
    if (needsPreviewBeforeOutput()) {
        previewSynchronously();
        if (m_lastError != kNoError)
            return S_FALSE;
    }

    m_filePath = std::move(path);
    setParam(kParamFileFormat, fileType);
    selectAllUnlessPreviewed();
    runJob(*this, m_wiaScan, [&] {
        // Again, as the steps above may have overridden it.
        if (appliesProfile)
            applyProfile();
        fire({kParamPublishScanArea, kParamSaveRequest});
    });

    // The next save is of another photo.
    if (m_previewed && m_bestQualityAPF && feedsPhotos())
        m_previewed = false;
    return S_OK;
}

STDMETHODIMP CVortan::Print(LONG printDC)
{
    return callForOutput(kGuarded, [&] {
        const bool previewsFirst = needsPreviewBeforeOutput();
        if (previewsFirst) {
            const HRESULT previewed = withTimerStopped([&] { previewSynchronously(); });
            m_previewed = false;
            if (FAILED(previewed))
                return previewed;
            if (m_lastError != kNoError)
                return S_FALSE;
        }

        fire(kParamPublishScanArea);
        setParam(!previewsFirst && nextScanFeedsASheet() ? kParamPrintAdfPages : kParamPrintPage, printDC);
        return S_OK;
    });
}

STDMETHODIMP CVortan::SaveToWIA()
{
    return callForOutput(kGuarded, [&] {
        runJob(*this, !m_previewed, [&] {
            selectAllUnlessPreviewed();
            fire({kParamPublishScanArea, kParamWiaSave});
        });
    });
}

// Success leaves the timer stopped: this caller pumps no messages, and wants no work behind its back. So a set of pages
// that the preview begins is previewed to its end here too.
STDMETHODIMP CVortan::PreviewToWIA()
{
    return callForOutput(kUnguarded, [&] {
        const HRESULT result = withTimerStopped([&] {
            if (!getParamBool(kParamLampReady))
                sendLampWarmUp();
            previewSynchronously();
            previewRestOfSet();
            return m_lastError == kNoError ? S_OK : S_FALSE;
        });
        if (result == S_OK)
            stopTimer();
        return result;
    });
}

STDMETHODIMP CVortan::put_CopyScanEnabled(LONG value)
{
    return call(kUnguarded, [&] {
        m_copyScanEnabled = value;
        m_copyScanMode = true;
        if (value)
            return disableAutoSelection();

        setDefaults();
        setParam(kParamAutoCropEnabled, 1);
        setParam(kParamAutoPageEnabled, 1);
        fire({kParamClearRecords, kParamAutoDeskewEnabled});
    });
}

STDMETHODIMP CVortan::PaletteDataAlloc(tagLOGPALETTE** palette)
{
    if (!palette)
        return E_POINTER;
    *palette = nullptr;
    return callForOutput(kGuarded, [&] {
        std::optional<Tpalette> colors;
        // With automatic cropping, opening the chain would scan the whole page.
        withKeySetTo(*this, kParamAutoCropEnabled, 0, [&] {
            const auto* format = getParamPointer<const TimageFormat>(kParamImageInMemory);
            if (format && format->m_palette)
                colors = *format->m_palette;
        });
        if (!colors)
            return S_OK;
        *palette = allocateLogPalette(*colors);
        return *palette ? S_OK : E_OUTOFMEMORY;
    });
}

STDMETHODIMP CVortan::get_TwainImageInfo(VN_TWAIN_IMAGE_INFO* value)
{
    if (!value)
        return E_POINTER;
    *value = kUnknownImage;
    const bool needsJob = finalImageDescription() == Description::kByJob;
    return callForOutput(
        kGuarded,
        [&] {
            selectAllUnlessPreviewed();
            *value = describeFinalImage();
        },
        needsJob);
}

// Only the output format, which the final chain is opened for, takes a job.
CVortan::Description CVortan::finalImageDescription() const
{
    if (getParamBool(kParamAutoCropEnabled))
        return Description::kByScan;
    // Opening the chain would feed a photo.
    if (!m_previewed && feedsPhotos())
        return Description::kBySettings;
    return Description::kByJob;
}

VN_TWAIN_IMAGE_INFO CVortan::describeFinalImage()
{
    VN_TWAIN_IMAGE_INFO info = kUnknownImage;
    bool reportsPaper = true;
    switch (finalImageDescription()) {
    case Description::kByScan:
        // The layout stays empty: only the scan itself will tell.
        break;
    case Description::kBySettings:
        info.Layout = {0, 0, getParam(kParamXExtentPixel), getParam(kParamYExtentPixel)};
        break;
    case Description::kByJob: {
        const auto* format = getParamPointer<const TimageFormat>(kParamImageInMemory);
        if (!format)
            return kUnknownImage;
        info.Layout = {0, 0, format->m_width, format->m_height};
        info.ScalingFactor = format->m_xScale * kOnePercent;
        reportsPaper = getParamBool(kParamADFEnabled);
        break;
    }
    }

    info.Resolution = getParam(kParamFinalResolution);
    info.ImageType = imageType();
    info.ADFEnabled = getParam(kParamADFAvailable);
    info.ADFLoaded = reportsPaper ? getParam(kParamADFReady) : 0;
    return info;
}

}  // namespace dravix
