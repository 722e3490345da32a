/*
 * Chooses the row layout for a file that the kit writes, and counts the rows that pass to report
 * progress in steps.
 */
#include "io/destinations/kit_file.h"

#include "io/destinations/output_file.h"

namespace dravix {
namespace {

constexpr int32_t kFewestSteps = 5;
constexpr int32_t kMostBytesPerStep = 256 * 1024;

}  // namespace

LayoutMode TLeadFile::getOutputMode()
{
    if (m_outputMode != kLayoutWorking)
        return m_outputMode;
    return wantsDeepPixels(*this) ? kLayoutDeepBgr : kLayoutDib;
}

Status TLeadFile::postInit()
{
    m_linesDone = 0;
    // For 3000 lines of 2000 bytes, a fifth is 600 lines but only 131 fit in a step, so 131 it is.
    // The lower limit of 2 also keeps the division in onLinesAfter() from dividing by 0.
    const int32_t linesThatFit = m_outFormat.m_bytesPerLine > 0 ? kMostBytesPerStep / m_outFormat.m_bytesPerLine : 0;
    m_bandLines = std::max(std::min(m_outFormat.m_height / kFewestSteps, linesThatFit), kFewestLinesPerStep);
    return kNoError;
}

Status TLeadFile::onLinesAfter(int& lines, TstripBuf&)
{
    const int32_t stepsBefore = m_linesDone / m_bandLines;
    m_linesDone += lines;
    // A changed quotient means a step was completed; several at once fire only once. The last line
    // fires even in the middle of a step.
    if (m_linesDone / m_bandLines > stepsBefore || (lines > 0 && m_linesDone == m_outFormat.m_height))
        fire(kParamPercentDone);
    return kNoError;
}

}  // namespace dravix
