/*
 * Answers a scanner's parameter keys on behalf of an image file and delivers its rows from top to
 * bottom. A derived constructor calls announce(), which fills the output format and claims the
 * keys; get() then answers from that format, the calibration and constants. In a run, preInit()
 * goes back to the first row, pull() keeps messages moving, and onLinesAfter() fills the strip
 * through readRows(). m_rowsRead carries the position from one strip to the next.
 */
#include "io/sources/file_source.h"

#include "platform/messages.h"

namespace dravix {
namespace {

constexpr uint32_t kMessagesPerStep = 20;
constexpr double kFileScale = 2.0;
constexpr std::array<double, 3> kLumaWeights = {0.3, 0.59, 0.11};
constexpr std::array<int32_t, 5> kSharpStrengths = {27, 32, 40, 47, 55};

}  // namespace

void FileSource::announce(const Picture& picture)
{
    m_outFormat.setMode(kLayoutAsIs);
    m_outFormat.setType(picture.type);
    m_outFormat.setWidth(picture.width);
    m_outFormat.setHeight(picture.height);
    m_outFormat.m_xResolution = picture.xResolution;
    m_outFormat.m_yResolution = picture.yResolution;
    m_outFormat.m_xScale = m_outFormat.m_yScale = TimageFormat::kFullScalePercent;
    m_outFormat.m_scale = kFileScale;

    // The format has to be complete by now, because get() derives the extents, the colour flag and
    // the bit depth from it.
    provide(kParamFromFileSource);
    // The horizontal resolution stands for both directions here, even where the file's vertical
    // one differs.
    setParam(kParamFinalResolution, picture.xResolution);
    provide({kParamXExtent, kParamYExtent, kParamSourceIsColor, kParamHwBitDepth});
    // Fired only once this object answers for both keys, so that a listener who asks gets the
    // file's extents.
    fire({kParamYExtent, kParamXExtent});
    provide(kParamDemoireEnabled);
    provide(
        {kParamSharpStrength0, kParamSharpStrength1, kParamSharpStrength2, kParamSharpStrength3, kParamSharpStrength4});
    provide({kParamHwMatrixSupported, kParamPrintMatrix});
    provide({kParamPrintCurveShadowLevel, kParamPrintCurveShadowWidth, kParamPrintMatrixShadowLevel,
             kParamPrintMatrixShadowWidth});
    provide({kParamLumaWeights, kParamPrintBlackGrey, kParamPrintGainGrey, kParamPrintGammaGrey});
    provide(kParamFileSourceValue);
    provide({kParamPrintGammaRed, kParamPrintGammaGreen, kParamPrintGammaBlue});
    provide({kParamPrintGainRed, kParamPrintGainGreen, kParamPrintGainBlue});
    provide({kParamPrintBlackRed, kParamPrintBlackGreen, kParamPrintBlackBlue});
}

ParamValue FileSource::get(ParamKey key)
{
    switch (key) {
    case kParamFromFileSource:
    case kParamHwMatrixSupported: return true;
    case kParamXExtent: return extentOf(m_outFormat.m_width, m_outFormat.m_xResolution);
    case kParamYExtent: return extentOf(m_outFormat.m_height, m_outFormat.m_yResolution);
    case kParamSourceIsColor: return m_outFormat.m_channels == 3;
    case kParamHwBitDepth: return m_outFormat.m_bitsPerChannel;
    case kParamDeepPixelEnabled: return m_outFormat.m_bytesPerChannel == 2;
    case kParamDemoireEnabled: return m_demoire;
    case kParamPrintMatrix: return m_calibration.matrix.data();
    case kParamLumaWeights: return kLumaWeights.data();
    case kParamSharpStrength0:
    case kParamSharpStrength1:
    case kParamSharpStrength2:
    case kParamSharpStrength3:
    // The key's distance from the first one is the index, so these keys must stay consecutive and
    // in order: kParamSharpStrength2 gives 40. The gamma and black keys below are looked up in the
    // same way, in the order red, green, blue.
    case kParamSharpStrength4: return kSharpStrengths[key - kParamSharpStrength0];
    case kParamPrintGammaRed:
    case kParamPrintGammaGreen:
    case kParamPrintGammaBlue: return ParamValue::fromDouble(m_calibration.gamma[key - kParamPrintGammaRed]);
    case kParamPrintBlackRed:
    case kParamPrintBlackGreen:
    case kParamPrintBlackBlue: return ParamValue::fromDouble(m_calibration.black[key - kParamPrintBlackRed]);
    case kParamPrintGainRed:
    case kParamPrintGainGreen:
    case kParamPrintGainBlue:
    case kParamPrintGainGrey:
    case kParamPrintGammaGrey: return ParamValue::fromDouble(1.0);
    default: return {};
    }
}

void FileSource::set(ParamKey key, ParamValue value)
{
    // Demoire is the one setting a file source takes; writes to its other keys are dropped.
    if (key == kParamDemoireEnabled)
        m_demoire = value.asBool();
}

void FileSource::pumpSomeMessages() { platform::pumpMessages(kMessagesPerStep); }

Status FileSource::preInit()
{
    // Lets the same source be run again from the top of the file.
    m_rowsRead = 0;
    return kNoError;
}

Status FileSource::pull(int& lines, TstripBuf& strip)
{
    pumpSomeMessages();
    // Goes out before the first rows are read, since m_rowsRead moves on only in onLinesAfter().
    if (m_rowsRead == 0)
        fire(kParamScanStarted);
    return Tsource::pull(lines, strip);
}

Status FileSource::onLinesAfter(int& lines, TstripBuf& strip)
{
    // With 100 rows in the file and 96 read, a request for 16 becomes 4. The next becomes 0, which
    // reads nothing and still returns kNoError.
    lines = std::min(lines, m_outFormat.m_height - m_rowsRead);
    if (lines > 0 && !readRows(strip.bytes(0, lines), m_rowsRead, lines))
        return kFileReadError;
    m_rowsRead += lines;
    return kNoError;
}

}  // namespace dravix
