#include "pipeline/input_buffer.h"

namespace dravix {
namespace {

constexpr int kBlockBytes = 262144;

}  // namespace

Status TinpBuf::postInit()
{
    m_blockPos = m_blockLeft = m_inputLinesRead = 0;
    startProgress();
    for (int lines = std::max(kBlockBytes / std::max(m_inFormat.m_bytesPerLine, 1), 1); lines > 0; lines /= 2) {
        if (m_block.alloc(lines))
            return kNoError;
    }
    return kMemoryError;
}

bool TinpBuf::runNeedsWholeImage() const
{
    const bool straightens = getParamBool(kParamAutoDeskewEnabled) || getParamBool(kParamAutoStraightenEnabled);
    return getParamBool(kParamRotateTo90) || getParamBool(kParamMultiPhotoEnabled) ||
           getParamBool(kParamAutoCropEnabled) || (straightens && getParamBool(kParamSkewExtra));
}

void TinpBuf::startProgress()
{
    m_rotated = m_reportProgress = false;
    if (!runNeedsWholeImage() || getParamBool(kParamCacheValid))
        return;
    m_rotated = getParam(kParamRotateTo90) / 90 % 2 != 0;
    setParam(kParamProgressTotal, m_rotated ? m_inFormat.m_width : m_inFormat.m_height);
    m_reportProgress = !getParamBool(kParamPreviewMode);
}

// Progress counts in output lines.
void TinpBuf::reportProgress()
{
    const int done = m_rotated
                         ? saturateTo(int64_t{m_inFormat.m_width} * m_inputLinesRead / std::max(m_inFormat.m_height, 1))
                         : m_inputLinesRead;
    setParam(kParamProgressDone, done);
    fire(kParamPercentDone);
    if (done < getParam(kParamProgressTotal))
        return;
    if (m_rotated)
        setParam(kParamProgressTotal, m_inFormat.m_width);
    m_reportProgress = false;
}

Status TinpBuf::refill()
{
    int lines = m_block.lines();
    if (Status status = Transform::pull(lines, m_block))
        return status;
    m_blockPos = 0;
    m_blockLeft = lines;
    if (getParamBool(kParamCancel))
        return kUserCancel;
    m_inputLinesRead += lines;
    if (m_reportProgress)
        reportProgress();
    return kNoError;
}

Status TinpBuf::pull(int& lines, TstripBuf& strip)
{
    if (lines > m_block.lines()) {
        // Requests this large gain nothing from the block: hand out what it holds, then do without it.
        if (m_blockLeft == 0) {
            m_block.release();
            return Transform::pull(lines, strip);
        }
        lines = m_block.lines() - m_blockPos;
    }

    const int wanted = std::exchange(lines, 0);
    while (lines < wanted) {
        if (Status status = m_blockLeft == 0 ? refill() : kNoError)
            return status;
        const int count = std::min(wanted - lines, m_blockLeft);
        if (count == 0)
            break;
        std::ranges::copy(m_block.bytes(m_blockPos, count), strip.bytes(lines, count).begin());
        m_blockPos += count;
        m_blockLeft -= count;
        lines += count;
    }
    return kNoError;
}

Status TinpBuf::postClose()
{
    m_block.release();
    m_reportProgress = false;
    return kNoError;
}

}  // namespace dravix
