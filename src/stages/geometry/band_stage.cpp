/*
 * Serves a request band by band: readBand fills m_strip, convertLine turns each of its lines into
 * one output line, and the loop ends when the request is met or upstream delivers nothing.
 */
#include "stages/geometry/band_stage.h"

#include <utility>

namespace dravix {

Status TbandStage::postInit()
{
    m_linesDone = 0;
    return m_bypass || m_strip.alloc(std::min(linesPerBand(m_inFormat), m_inFormat.m_height)) ? kNoError : kMemoryError;
}

Status TbandStage::postClose()
{
    m_strip.release();
    return kNoError;
}

Status TbandStage::readBand(int& lines)
{
    lines = std::min(lines, m_strip.lines());
    return Transform::pull(lines, m_strip);
}

Status TbandStage::pull(int& lines, TstripBuf& strip)
{
    if (m_bypass || lines < 0)
        return Transform::pull(lines, strip);

    const int wanted = std::exchange(lines, 0);
    while (lines < wanted) {
        int count = wanted - lines;
        if (Status status = readBand(count))
            return status;
        if (count == 0)
            break;
        for (int y = 0; y < count; ++y)
            convertLine(m_strip, y, strip, lines++);
        // Counted only after the whole band is converted, so that within convertLine m_linesDone +
        // y is the number of the output line.
        m_linesDone += count;
    }
    return kNoError;
}

}  // namespace dravix
