// Looks at the page while it is scanned and finds what lies on the glass: the rectangle to crop to, the skew to take
// out and, when several photos are wanted, each of them for the selection map.
//
// A preview is analysed, and so is an output that has no preview to go by. The lines pass through, and a small working
// image made of them goes to a finder. The finder runs when its answer is first asked for, or when the run has ended.
#pragma once

#include <optional>

#include "analysis/page/finders/auto_crop.h"
#include "analysis/page/finders/auto_find.h"
#include "analysis/page/lid_removal.h"
#include "analysis/page/photo_layout.h"
#include "analysis/page/photo_lists.h"
#include "analysis/page/working_lines.h"
#include "pipeline/scan_source.h"
#include "pipeline/transform.h"
#include "pipeline/zoom_trial.h"

namespace dravix {

class TpageAnalysis : public TransformSW {
public:
    explicit TpageAnalysis(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

protected:
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;
    Status postClose() override;

private:
    // All that is known of a pass from its set-up until its result is computed, which may be after the chain closed.
    struct Pass {
        TimageFormat input;
        ScannerTraits scanner;
        WorkingGeometry geometry;
        WorkingLines lines;
        WorkingImage block;  // working lines on their way to the finder
        std::optional<TlidRemoval> lidRemoval{};
        int linesInBlock = 0;
        int linesReceived = 0;  // of the input
    };

    // Events and results: page_analysis.cpp.
    bool isCropRectWanted() const;
    bool isAnalysisWanted() const;
    void analyseComingPass(bool analyse);
    void clearRectangles() { m_cropRect = m_imageRect = {}; }
    void forgetSource();
    void onRunFinished();
    void onOutputComing();
    void computeResultIfDue();
    void takeResult(const Pass& pass);
    void publishRegions(const PhotoList& photos);

    // The way of the lines: page_analysis_pass.cpp.
    bool photosStand() const;
    void setUpPass();
    void takeLine(std::span<const uint16_t> line);
    void feedFinders();

    TautoCrop m_autoCrop;
    TautoFindFtC m_autoFind;
    std::optional<TpagePhotoLayout> m_photoLayout{std::in_place};  // gone for good after a pass without windows
    bool m_streaming = false;                                      // m_autoCrop is the finder

    int32_t m_scanType = kScanTypePhoto;
    int32_t m_analysisMode = VN_ANALYSIS_MODE_MULTIPLE_REGIONS;
    uint8_t m_lidLevel = 245;

    bool m_previewComing = false;  // the next run to start is a fresh preview
    bool m_analysePass = false;
    std::optional<Pass> m_pass;

    SourceListener m_source;  // that the results below were found on
    Trect m_cropRect;         // 1/300 inch, from the corner of the scan
    Trect m_imageRect;
    // A zoom clears the rectangles, which its scan does not find again.
    struct RectanglesBefore {
        Trect crop;
        Trect image;
        ScanSource source;
    };
    ZoomTrial<RectanglesBefore> m_zoomTrial;
    double m_skew = 0;  // degrees
    PhotoLists m_photos;
};

}  // namespace dravix
