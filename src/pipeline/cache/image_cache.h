// Keeps the scanned image, so that later runs need no new scan: previews after a change of settings, the automatic
// analyses, and the output of a feeder page, which cannot be scanned twice. A fresh recording is cut to the automatic
// crop and straightened, and the selection map is told where the result lies on the bed.
#pragma once

#include <optional>

#include "pipeline/cache/cached_image.h"
#include "pipeline/cache/page_file.h"
#include "pipeline/scan_source.h"
#include "pipeline/transform.h"
#include "pipeline/zoom_trial.h"

namespace dravix {

class TnoRescanCache : public TransformSW {
public:
    explicit TnoRescanCache(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

    Status open() override;
    Status pull(int& lines, TstripBuf& strip) override;
    Status close() override;
    Offer offerControl(TscanControl& control) override;
    bool probePixel(TpixelSample& sample) override;

protected:
    Status postInit() override;

private:
    // What the next pass is to do.
    enum Mode {
        kCacheRecordPass,      // record the lines as they pass
        kCacheRecordAtOpen,    // record the whole image first, so that the pass delivers it cut and straightened
        kCacheServe,           // deliver the held image
        kCacheServeSelection,  // deliver the part of it under the scan rectangle
        kCachePassThrough,
    };

    // What the open pass is doing.
    enum class Pass { kThrough, kRecording, kServing, kEnded };

    // Events and output jobs: image_cache.cpp.
    void onUnzoomed();
    void onZoomed();
    struct ZoomedBefore;
    void returnFromZoom(ZoomedBefore before);
    void onNewJob();
    void onLastError();
    void followSource();
    void forgetSource();
    bool holdsChosenSource() const { return m_image && m_source.source() == chosenSource(*this); }
    void prepareOutput();
    void preparePhotoOutput();
    void chooseCacheResolution();
    void publishExtents(double percentX, double percentY);
    void publishHeldSize();
    void forgetPhotoSkew();
    void takePart(bool active);
    void dropImage();
    void release();
    bool isServing() const { return m_mode == kCacheServe || m_mode == kCacheServeSelection; }

    // Recording and serving: image_cache_pass.cpp.
    Status recordAtOpen();
    Status readWholeImage(CachedImage& image);
    Status record(int& lines, TstripBuf& strip);
    Status finishRecording();
    Status endedShort() const;
    void startServing();
    void hold(CachedImage image);

    // Crop and straightening: image_cache_crop.cpp.
    Status postProcess(CachedImage recording);
    Status cutAndTurn(CachedImage& image, const Trect& area, double skew) const;
    bool mayTurn(const TimageFormat& format) const;
    void publishOutputSize();
    void publishGeometry(const Trect& area, double skew);
    void fitPreview();
    void selectionFromCrop(double skew);
    void selectByClick(const Trect& crop);

    // Feeder pages: image_cache_pages.cpp.
    void forgetPages();
    void moveToPage(int page);
    void loadPage();
    CachedImage readPageWithProgress();

    Mode m_mode = kCachePassThrough;
    bool m_active = false;
    CachedImage m_image;      // complete, cut and straightened; or empty
    SourceListener m_source;  // that of everything kept: the image, the pages, the photos still to come

    Pass m_pass = Pass::kThrough;
    CachedImage m_recording;  // while the lines pass
    Trect m_window;           // the pixels being served
    bool m_opening = false;   // from open to close
    bool m_spoolResetPending = false;

    bool m_resetDone = false;  // further un-zoom events are ignored until a pass has run
    bool m_zoomed = false;
    // Of the source that it was on: another source's zoom is no concern of this one. The image is that of the preview
    // on show, which a zoom that fails leaves there.
    struct ZoomedBefore {
        bool zoomed;
        ScanSource source;
        CachedImage image;
    };
    ZoomTrial<ZoomedBefore> m_zoomTrial;
    bool m_adfFlag = true;  // the sheet can be scanned again; so can a file, whose source never says so
    int32_t m_lastError = kNoError;
    Trect m_storedSelection;

    // Several photos from one recording, without a preview.
    int m_photoCountdown = -1;    // photos still to be served
    bool m_runUntilIdle = false;  // a photo has been chosen since the last output
    bool m_given = false;         // an output has delivered the held image, whole or a photo of it
    // The selection map has taken an image cut without a preview for the whole bed. It must then outlive a failed
    // output, as a new scan would be of the wrong area.
    bool m_standsForBed = false;
    int32_t m_cacheResolution = 200;  // dpi
    int32_t m_finalResolution = 200;  // dpi, as asked for when the cache was filled
    double m_scale = 1.0;             // percent, likewise

    std::optional<PageFile> m_pages{std::in_place};
    int m_currentPage = 1;
    int m_pageCount = 0;            // recorded in this job; the last may not be in the file yet
    int m_loadedPage = 0;           // the page that m_image was loaded from
    bool m_pageStored = false;      // the feeder is done, and the caller is turning the pages
    bool m_loadProgress = true;     // loading a page shows progress
    bool m_selectionServe = false;  // an output job is showing its own
};

}  // namespace dravix
