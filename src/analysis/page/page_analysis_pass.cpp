// The page analysis as a stage: setting a pass up, and the way of its lines to the finder.
#include "analysis/page/analysis_log.h"
#include "analysis/page/page_analysis.h"

namespace dravix {
namespace {

constexpr int kBlockLines = 150;  // of the working image

constexpr double kWorkingGamma = 2.2;
constexpr double kK2NegativeGamma = 1.6;
constexpr double kMaxGammaSlope = 4.0;
constexpr double kUnlimitedGammaSlope = 1000.0;

GammaTable workingGamma(const ScannerTraits& scanner)
{
    const double gamma = scanner.is("Q101", "K2") && scanner.negative ? kK2NegativeGamma : kWorkingGamma;
    AnalysisLogPrintf("\tdYgamma = %f\n", gamma);
    return buildGammaTable(gamma, scanner.hasTypeZeroFeeder() ? kUnlimitedGammaSlope : kMaxGammaSlope);
}

bool canBeAnalysed(const TimageFormat& format)
{
    return (format.m_type == kPixelRgb16 || format.m_type == kPixelGrey16) && format.m_xResolution > 0 &&
           format.m_yResolution > 0;
}

}  // namespace

Status TpageAnalysis::postInit()
{
    const AnalysisLogScope scope("TpageAnalysis::postInit");
    m_pass.reset();
    m_bypass = m_bypass || !canBeAnalysed(m_inFormat);
    // A result stands until a new job. The cache starts one for the next sheet only after an output is announced.
    if (!m_bypass && m_analysePass && m_cropRect.isEmpty() && !photosStand())
        setUpPass();
    return kNoError;
}

// Photos on a page that has had no preview stand until a new job as well, whether the caller placed them or an earlier
// output found them.
bool TpageAnalysis::photosStand() const
{
    return !getParamBool(kParamPreviewValid) && getParamBool(kParamMultiPhotoEnabled) &&
           getParam(kParamNumberOfPhotos) > 0;
}

void TpageAnalysis::setUpPass()
{
    const ScannerTraits scanner = ScannerTraits::read(*this);
    m_streaming = scanner.hasPhotoWindow();
    if (scanner.hasPhotoFeeder() && !m_streaming)
        m_lidLevel = TautoCrop::kPhotoFeederLidLevel;
    else if (scanner.hasFeeder)
        m_lidLevel = saturateTo<uint8_t>(getParam(kParamLidLevel));

    const bool patternedLid = TlidRemoval::isNeeded(scanner);
    AnalysisLogPrintf("\tmodel string: %s\n", scanner.model.c_str());
    if (patternedLid)
        AnalysisLogPrintf("\tdo lid removal\n");

    if (m_photoLayout && !scanner.hasPhotoFeeder() && m_photoLayout->setRegions(scanner.bedRegions))
        m_photoLayout->rescale(m_inFormat);
    else
        m_photoLayout.reset();

    const WorkingGeometry geometry = WorkingGeometry::of(m_inFormat, scanner.scansFilm);
    const WorkingFormat& working = geometry.format;
    Pass pass{m_inFormat, scanner, geometry, WorkingLines(m_inFormat, geometry, scanner, workingGamma(scanner)),
              WorkingImage({working.width, kBlockLines, working.channels, working.resolution})};
    if (working.channels == 1)
        AnalysisLogPrintf("Converting Gray to Color");
    if (m_streaming) {
        m_autoCrop.setScanType(m_scanType);
        m_autoCrop.setParameters(working);
    } else {
        m_autoFind.setParameters(working, m_analysisMode);
    }
    if (patternedLid)
        pass.lidRemoval = TlidRemoval::loadTemplate(scanner, working, m_lidLevel);

    m_photos.current.clear();
    m_pass = std::move(pass);
}

Status TpageAnalysis::onLinesAfter(int& lines, TstripBuf& strip)
{
    if (m_bypass || !m_pass)
        return kNoError;
    if (m_photoLayout)
        m_photoLayout->processLines(strip, lines);
    // A sheet may be longer than announced; the working image has no room for the rest.
    const int expected = std::min(lines, m_pass->input.m_height - m_pass->linesReceived);
    for (int y = 0; y < expected; ++y)
        takeLine(strip.lineSamples(y));
    return kNoError;
}

// Of each group of input lines, the last one becomes a working line.
void TpageAnalysis::takeLine(std::span<const uint16_t> line)
{
    Pass& pass = *m_pass;
    const int row = ++pass.linesReceived;
    if (row % pass.geometry.rowStep != 0)
        return;
    const int workingRow = row / pass.geometry.rowStep;
    pass.lines.convert(line, row, m_lidLevel, pass.block.row(pass.linesInBlock++));

    // The first block tells what the lid is like before a finder sees any of it.
    if (workingRow < kBlockLines) {
        pass.lines.measureLid(line, row);
    } else if (workingRow == kBlockLines && pass.lines.concludeLidIsDark()) {
        m_lidLevel = WorkingLines::kDarkLidLevel;
        fire(kParamAnalysisLidLevel);
    }
    if (pass.linesInBlock == kBlockLines)
        feedFinders();
}

void TpageAnalysis::feedFinders()
{
    Pass& pass = *m_pass;
    const int lines = std::exchange(pass.linesInBlock, 0);
    if (pass.lidRemoval) {
        for (int y = 0; y < lines; ++y)
            pass.lidRemoval->apply(pass.block.row(y));
    }
    if (m_streaming)
        m_autoCrop.processLines(pass.block, lines);
    else
        m_autoFind.appendLines(pass.block, lines);
}

Status TpageAnalysis::postClose()
{
    if (m_pass) {
        feedFinders();
        m_pass->lidRemoval.reset();
    }
    return kNoError;
}

}  // namespace dravix
