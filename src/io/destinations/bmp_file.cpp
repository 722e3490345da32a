/*
 * Feeds the strips of a run to the BMP writer, which is opened at the start, filled band by band
 * and closed at the end.
 */
#include "io/destinations/bmp_file.h"

#include "io/destinations/output_file.h"

namespace dravix {

LayoutMode TBMPFile::getOutputMode()
{
    const int32_t kind = getParam(kParamImageType);
    const bool hasSamples = kind == kImageGrey || kind == kImageColor;
    return hasSamples && wantsDeepPixels(*this) && getParamBool(kParamTwain48bitEnabled) ? kLayoutDeepRgb : kLayoutDib;
}

Status TBMPFile::postInit()
{
    const std::optional<std::string> path = outputFilePath(*this);
    return path ? m_writer.create(m_outFormat, *path) : kFileCreateError;
}

Status TBMPFile::onLinesAfter(int& lines, TstripBuf& strip)
{
    // Lines beyond the announced height are dropped, and the caller sees the lower count through
    // the reference. The writer must not get a band of 0 rows.
    lines = std::min(lines, m_writer.rowsLeft());
    return lines > 0 ? m_writer.append(strip, lines) : kNoError;
}

Status TBMPFile::postClose() { return m_writer.close(); }

}  // namespace dravix
