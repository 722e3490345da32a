// The usual finder. It collects the whole working image and, when the pass has ended, hands it at 75 dpi to the engine
// that suits the scan: the bed finder for prints, the page zoning for documents, or a film holder's frame finder.
#pragma once

#include "analysis/page/found_photo.h"
#include "analysis/page/scanner_traits.h"
#include "analysis/page/working_image.h"
#include "dravix/enums.h"
#include "zoning/analysis.h"

namespace dravix {

struct TfoundRegion {
    Trect rect;       // in the pixels that the engines saw
    double skew = 0;  // radians, as the engines count it
    zoning::TessaryRegionType type = zoning::TESSARY_JUNK;
    bool hidden = false;
};

// There must be at least one.
Trect boxAround(std::span<const TfoundRegion> regions);

class TautoFindFtC : public cCollaborator {
public:
    explicit TautoFindFtC(cParamRoot* root);

    ParamValue get(ParamKey) override { return m_templateType; }

    void setScanType(int32_t scanType) { m_document = scanType != kScanTypePhoto; }

    // Starts a pass. Grey lines are collected as colour, and lines beyond the height are dropped.
    void setParameters(const WorkingFormat& format, int32_t analysisMode);
    void appendLines(const WorkingImage& block, int lines);

    // Analyses the lines that came, and lets go of them. Without the memory for it, nothing is found.
    void computeCropSkew(const ScannerTraits& scanner);

    // In working pixels, and never empty: the whole image stands in when nothing was found.
    PhotoList getCropSkewInfo() const;

private:
    using Status = zoning::TessaryStatus;
    using Context = zoning::TessaryAnalysis;

    // Running the engines: auto_find.cpp.
    WorkingImage takeEngineImage();
    void analyse(WorkingImage image, const ScannerTraits& scanner);
    Status findOnBed(Context& context, const WorkingImage& image, const ScannerTraits& scanner);
    Status findOnFilm(Context& context, WorkingImage& image, const ScannerTraits& scanner);
    void takeRegions(const Context& context);
    bool takeFixedFrame(const WorkingImage& image);
    void settleOnOneRegion(Context& context);
    void BoundingBoxFromTessaryAnalysis(Context& context);
    void addDocumentMargin(int resolution);

    // Reporting what they found: auto_find_report.cpp.
    FoundPhoto inWorkingPixels(const TfoundRegion& region) const;
    PhotoList listByAnalysisMode() const;
    Trect wholeImage() const { return {0, 0, m_rows - 1, m_image.width - 1}; }

    bool m_document = false;
    int32_t m_analysisMode = VN_ANALYSIS_MODE_MULTIPLE_REGIONS;
    WorkingImage m_image;
    int m_rows = 0;  // stored so far

    double m_scale = 1.0;  // engine pixels for a working pixel
    bool m_processMultiplePhotos = false;
    TemplateType m_templateType = kTemplateNone;
    std::vector<TfoundRegion> m_regions;
    std::vector<Trect> m_largeFormatFrames;
};

}  // namespace dravix
