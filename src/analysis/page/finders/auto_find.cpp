/*
 * The pass is collected in memory as RGB, and at its end reduced to 75 dpi at most and handed to
 * the Tessary engine. Film and bed take different routes through the engine, but both leave their
 * regions in a context from which takeRegions copies them. A single find on the bed may then be
 * replaced by the whole page or given a margin. Regions are in the reduced pixels, and m_scale
 * leads back to those of the pass. The order is setParameters, appendLines, computeCropSkew.
 */
#include "analysis/page/finders/auto_find.h"

#include <array>

#include "analysis/page/analysis_log.h"
#include "analysis/page/debug_bitmap.h"
#include "analysis/page/finders/film_templates.h"
#include "analysis/page/finders/fixed_frame.h"
#include "analysis/page/finders/large_format.h"
#include "finder/bed_finder.h"
#include "finder/film/film_finder.h"
#include "platform/clock.h"
#include "zoning/page_zoning.h"

namespace dravix {
namespace {

using namespace zoning;

constexpr int kEngineDpi = 75;
constexpr int kDocumentBrightening = 15;  // levels
constexpr double kDocumentMarginInches = 0.08;
constexpr int kLidToleranceLevels = 10;
constexpr double kFullBedDocumentScore = 0.95;

// By the nearest pixel.
WorkingImage downsampleTo75Dpi(const WorkingImage& source, double scale)
{
    WorkingImage reduced({truncateTo(source.width * scale), truncateTo(source.height * scale), kRgbChannels,
                          truncateTo(source.resolution * scale)});
    // The 64-bit position keeps the product from overflowing. As position is below to, the result
    // stays below from: reducing 2550 columns to 637, the last one, 636, reads column 2545.
    const auto nearest = [](int64_t position, int from, int to) { return static_cast<int>(position * from / to); };
    auto next = reduced.bytes.begin();
    for (int y = 0; y < reduced.height; ++y) {
        const int sourceRow = nearest(y, source.height, reduced.height);
        for (int x = 0; x < reduced.width; ++x)
            next = std::copy_n(source.pixel(nearest(x, source.width, reduced.width), sourceRow), kRgbChannels, next);
    }
    return reduced;
}

// So that the paper becomes as white as the lid, and only the print on it is left.
void brightenForDocument(WorkingImage& image)
{
    for (uint8_t& level : image.bytes)
        level = static_cast<uint8_t>(std::min(level + kDocumentBrightening, UINT8_MAX));
    AnalysisLogPrintf("\tdata brightened %d counts for document analysis\n", kDocumentBrightening);
}

TessaryStatus load(TessaryAnalysis& context, const WorkingImage& image)
{
    return TessaryInternalizeData(context, kColourBits, image.width, image.height, image.resolution, image.resolution,
                                  image.bytes);
}

TessaryStatus findFrames(TessaryAnalysis& context, const WorkingImage& image, bool negatives)
{
    // Any status but zero means that the image was not loaded, and the search is skipped.
    if (const TessaryStatus status = load(context, image))
        return status;
    return negatives ? TessaryFindNegatives(context) : TessaryFindSlides(context);
}

int millisecondsSince(uint64_t start) { return saturateTo(platform::tickCount() - start); }

void logRegions(const TessaryAnalysis& context)
{
    AnalysisLogPrintf("\tnumber_of_full_regions = %d", saturateTo(context.m_full_regions.size()));
    AnalysisLogPrintf("\tm_analysis->m_Skew = %f\n", context.m_Skew);
    for (int index = 0; const TessaryFullRegion& region : context.m_full_regions) {
        AnalysisLogPrintf("\t%d   L %d  T %d  R %d  B %d    Skew %f", index++, region.m_xmin, region.m_ymin,
                          region.m_xmax, region.m_ymax, region.m_skew);
    }
}

void logRegionTypes(const TessaryAnalysis& context)
{
    constexpr std::array<const char*, 5> kTypeNames = {"JUNK", "TEXT", "PHOTO", "DRAWING", "TABLE"};
    for (int index = 0; const TessaryFullRegion& region : context.m_full_regions) {
        // As an unsigned index, a negative type is also out of range and is logged as UNKNOWN.
        const auto type = static_cast<size_t>(region.m_type);
        AnalysisLogPrintf("\tRegion %d  %s    hidden=%d    skew=%f  \n", index++,
                          type < kTypeNames.size() ? kTypeNames[type] : "UNKNOWN", region.m_hidden, region.m_skew);
    }
}

}  // namespace

TautoFindFtC::TautoFindFtC(cParamRoot* root) : cCollaborator(root) { provide(kParamBrelTemplateType); }

void TautoFindFtC::setParameters(const WorkingFormat& format, int32_t analysisMode)
{
    const AnalysisLogScope scope("TautoFindFtC::setParameters()");
    m_analysisMode = analysisMode;
    m_templateType = kTemplateNone;
    m_rows = 0;
    // Room for the whole announced height is taken at once, in three channels even when the lines
    // will be grey.
    m_image = WorkingImage({format.width, format.height, kRgbChannels, format.resolution});
    AnalysisLogPrintf("\tm_analysisMode = %d", m_analysisMode);
}

void TautoFindFtC::appendLines(const WorkingImage& block, int lines)
{
    // Lines beyond the announced height are dropped.
    for (int y = 0; y < lines && m_rows < m_image.height; ++y) {
        auto next = m_image.row(m_rows++).begin();
        if (block.channels == kRgbChannels) {
            std::ranges::copy(block.row(y), next);
            continue;
        }
        // The engine image is RGB, so a grey level is written to all three channels.
        for (uint8_t grey : block.row(y))
            next = std::fill_n(next, kRgbChannels, grey);
    }
}

void TautoFindFtC::computeCropSkew(const ScannerTraits& scanner)
{
    const AnalysisLogScope scope("TautoFindFtC::computeCropSkew()");
    // Results of the last pass go first, so a pass that fails or brings no rows does not leave
    // them standing.
    m_processMultiplePhotos = false;
    m_regions.clear();
    m_largeFormatFrames.clear();
    try {
        if (WorkingImage image = takeEngineImage(); !image.bytes.empty())
            analyse(std::move(image), scanner);
    } catch (const std::bad_alloc&) {
        AnalysisLogPrintf("\tmemory allocation error at line:");
        // Regions copied before the memory ran out are not kept.
        m_regions.clear();
    }
}

WorkingImage TautoFindFtC::takeEngineImage()
{
    WorkingImage image = std::move(m_image);
    // The pixels move out, but the width stays behind because addDocumentMargin needs it later.
    m_image = WorkingImage({image.width, 0});
    // The pass may end early, so the height becomes that of the rows that came.
    image.height = m_rows;
    image.bytes.resize(image.rowBytes() * m_rows);
    // Images are reduced but not enlarged: 300 dpi gives 0.25, while 50 dpi gives 1 and goes to
    // the engine as it is.
    m_scale = std::min(static_cast<double>(kEngineDpi) / image.resolution, 1.0);
    if (image.resolution > kEngineDpi)
        return downsampleTo75Dpi(image, m_scale);
    return image;
}

void TautoFindFtC::analyse(WorkingImage image, const ScannerTraits& scanner)
{
    // Saved before the brightening, so for a document the picture is lighter in the analysis than
    // in the file.
    saveDebugBitmap("autofind.bmp", image);
    if (m_document)
        brightenForDocument(image);

    const uint64_t start = platform::tickCount();
    Context context;
    const Status status = scanner.scansFilm ? findOnFilm(context, image, scanner) : findOnBed(context, image, scanner);
    AnalysisLogPrintf("\t Time for Analysis = %d millisec\n\n", millisecondsSince(start));
    AnalysisLogPrintf("\tm_processMultiplePhotos = %d", m_processMultiplePhotos);
    if (m_templateType == kTemplateLargeFormat)
        AnalysisLogPrintf("\tm_numRects = %d", saturateTo(m_largeFormatFrames.size()));
    else
        logRegions(context);

    // The steps below work on m_regions, not on the context. A status other than the memory error
    // does not stop them; they go on with the regions there are.
    takeRegions(context);
    if (status == TESSARY_ERR_MEMORY)
        return AnalysisLogPrintf("\tmemory allocation error at line:");
    // A fixed frame is final: it is neither merged with the page nor given a margin.
    if (!scanner.scansFilm && scanner.model == "Q103" && takeFixedFrame(image))
        return;
    if (!m_processMultiplePhotos)
        settleOnOneRegion(context);
    if (m_document && m_regions.size() == 1)
        addDocumentMargin(image.resolution);
}

// A document has no outline to look for; it is zoned afterwards, as a bed without objects is.
TautoFindFtC::Status TautoFindFtC::findOnBed(Context& context, const WorkingImage& image, const ScannerTraits& scanner)
{
    Status status = load(context, image);
    // No regions exist at this point, so settleOnOneRegion finds none and has the page zoned.
    if (m_document)
        return status;
    AnalysisLogPrintf("\tinternalize data: %s\n", status == TESSARY_ERR_MEMORY ? "returned memory alloc error" : "ok");
    if (status != TESSARY_OK)
        return status;

    // The listed models pass 0 and 0 to the engine. The others pass the lid level with 10 levels
    // either way, held within a byte: 250 gives 240 to 255.
    int32_t low = 0;
    int32_t high = 0;
    if (scanner.isAnyOf({"Q105", "Q108", "Q109", "Q110", "Q111", "Q112"})) {
        AnalysisLogPrintf("\tbg histo peak will be calculated");
    } else {
        const int64_t lidLevel = getParam(kParamLidLevel);
        low = saturateTo<uint8_t>(lidLevel - kLidToleranceLevels);
        high = saturateTo<uint8_t>(lidLevel + kLidToleranceLevels);
        AnalysisLogPrintf("\tbg histo peak based on user provided lid color: %d - %d", low, high);
    }

    AnalysisLogPrintf("\tTessaryCropToRectangle()\n");
    double confidence = 0;
    status = TessaryCropToRectangle(context, confidence, low, high);
    AnalysisLogPrintf("\treturned %d\n", status);
    // Read only after a search has been made, so a document or a failed load is still treated as a
    // single object.
    m_processMultiplePhotos = getParamBool(kParamMultiPhotoEnabled);
    return status;
}

TautoFindFtC::Status TautoFindFtC::findOnFilm(Context& context, WorkingImage& image, const ScannerTraits& scanner)
{
    // Film may hold several frames, so settleOnOneRegion is not used for it.
    m_processMultiplePhotos = true;
    m_templateType = detectTemplate(image, scanner);
    // The template type is set before it is announced, so a reader that responds gets the one for
    // this pass.
    fire(kParamBrelTemplateType);

    // Masking changes the image in place and so must precede the search. On the Q101, K7 is masked
    // with any template, K2 only with the one for negatives.
    if (scanner.negative &&
        (scanner.is("Q101", "K7") || (scanner.is("Q101", "K2") && m_templateType == kTemplateNegatives))) {
        maskTemplateFrames(image, scanner);
        saveDebugBitmap("autofind_filled.bmp", image);
    } else if (!scanner.negative && scanner.model == "qrw1140") {
        maskTemplateFrames(image, scanner);
    }

    Status status = TESSARY_OK;
    // A recognised template decides what is searched for; scanner.negative chooses only when there
    // is none.
    switch (m_templateType) {
    case kTemplateSlides:
        AnalysisLogPrintf("\ttemplate: slides\n");
        AnalysisLogPrintf("\tTessaryFindSlides() returned ");
        status = findFrames(context, image, false);
        AnalysisLogPrintf(status == TESSARY_ERR_MEMORY ? "\tmemory alloc error\n" : "\tok\n");
        break;
    case kTemplateNegatives:
        AnalysisLogPrintf("\ttemplate: negatives\n");
        status = findFrames(context, image, true);
        AnalysisLogPrintf("\tTessaryFindNegatives\n");
        break;
    case kTemplateLargeFormat:
        AnalysisLogPrintf("\ttemplate: large format\n");
        // These frames bypass the engine. The context stays empty, so m_regions will be empty too,
        // and the answer is in m_largeFormatFrames.
        m_largeFormatFrames = TtmaTemplateFinder(image, scanner.negative, scanner.model).FindRectsInZuvTemplate();
        AnalysisLogPrintf("\tFindRectsInZuvTemplate\n");
        break;
    case kTemplateNone:
        status = findFrames(context, image, scanner.negative);
        AnalysisLogPrintf(scanner.negative ? "\tTessaryFindNegatives" : "\tTessaryFindSlides\n");
        break;
    }
    return status;
}

void TautoFindFtC::takeRegions(const Context& context)
{
    // Replaces the list as a whole, so it can be called again whenever the engine has formed new
    // regions.
    m_regions.clear();
    for (const TessaryFullRegion& region : context.m_full_regions) {
        m_regions.push_back({{region.m_ymin, region.m_xmin, region.m_ymax, region.m_xmax},
                             region.m_skew,
                             region.m_type,
                             region.m_hidden});
    }
}

bool TautoFindFtC::takeFixedFrame(const WorkingImage& image)
{
    // The boxes are in the order of the regions. Only the first region takes the window, and it
    // becomes upright.
    std::vector<Trect> boxes(m_regions.size());
    std::ranges::transform(m_regions, boxes.begin(), &TfoundRegion::rect);
    const std::optional<Trect> window = checkFixedFrames(image, boxes);
    if (window) {
        m_regions.front().rect = *window;
        m_regions.front().skew = 0;
    }
    return window.has_value();
}

// What was found may be mere parts of one page that covers the bed.
void TautoFindFtC::settleOnOneRegion(Context& context)
{
    if (m_regions.empty()) {
        BoundingBoxFromTessaryAnalysis(context);
        return AnalysisLogPrintf("skew = %d\n", 0);
    }

    bool textPage = false;
    bool nonTextArea = false;
    double score = kFullBedDocumentScore;
    // The score goes in holding the limit it is compared with below. When memory runs out, the
    // regions stay as they were found.
    if (TessaryTestFullScanbedDocument(context, textPage, nonTextArea, score) == TESSARY_ERR_MEMORY)
        return;
    if (score >= kFullBedDocumentScore) {
        AnalysisLogPrintf("\t*** Formed Single Full Scanbed Region");
        // This changes the context alone, so the regions have to be copied again.
        TessaryFormSingleFullScanbedRegion(context);
        return takeRegions(context);
    }
    // Below the limit nothing is merged: all regions stay, and the first is logged.
    const TfoundRegion& first = m_regions.front();
    AnalysisLogPrintf("\t*** Created Full Scanbed Region");
    AnalysisLogPrintf("\tL %d  T %d  R %d  B %d    Skew %f", first.rect.m_left, first.rect.m_top, first.rect.m_right,
                      first.rect.m_bottom, first.skew);
}

// Zones the page and leaves one upright region around all that is on it. Junk alone leaves none.
void TautoFindFtC::BoundingBoxFromTessaryAnalysis(Context& context)
{
    const AnalysisLogScope scope("BoundingBoxFromTessaryAnalysis()");
    AnalysisLogPrintf("\tcalling TessaryPerformAnalysis()\n");
    const uint64_t start = platform::tickCount();
    const Status status = TessaryPerformAnalysis(context);
    AnalysisLogPrintf(" Time for Analysis = %d millisec\n", millisecondsSince(start));
    // The caller comes here with no regions, so after this failure there are still none.
    if (status == TESSARY_ERR_MEMORY)
        return AnalysisLogPrintf("memory alloc error - returning false\n");
    if (AnalysisLogDetail())
        logRegionTypes(context);

    takeRegions(context);
    // Hidden regions must go before the box is drawn, or they would widen it. The box takes its
    // type from the first region left.
    std::erase_if(m_regions, [](const TfoundRegion& region) { return region.hidden; });
    if (!m_regions.empty())
        m_regions = {{boxAround(m_regions), 0.0, m_regions.front().type}};
}

void TautoFindFtC::addDocumentMargin(int resolution)
{
    // At 75 dpi the margin is 6 pixels on each side.
    const double margin = resolution * kDocumentMarginInches;
    Trect& rect = m_regions.front().rect;
    rect = {truncateTo(rect.m_top - margin), truncateTo(rect.m_left - margin), truncateTo(rect.m_bottom + margin),
            truncateTo(rect.m_right + margin)};
    // m_rows and the width are those of the pass, so both are scaled to the reduced image: 3300
    // rows at 300 dpi make 824 the last one.
    rect.intersect({0, 0, truncateTo(m_rows * m_scale - 1), truncateTo(m_image.width * m_scale - 1)});
}

}  // namespace dravix
