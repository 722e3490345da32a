#include "pipeline/transform.h"

namespace dravix {
namespace {

// Offers the control to each software stage in turn, until one does not pass it on.
Offer offerDownstream(TscanControl& control, const Transform& source)
{
    for (Transform* stage = source.downstream(); stage; stage = stage->downstream()) {
        const Offer answer = stage->isHardware() ? Offer::kPassOn : stage->offerControl(control);
        if (answer != Offer::kPassOn)
            return answer;
    }
    return Offer::kPassOn;
}

}  // namespace

void TpixelSample::take(const uint16_t* line, int channels)
{
    const uint16_t* pixel = line + static_cast<ptrdiff_t>(x) * channels;
    raw = channels == 1 ? std::array{pixel[0], pixel[0], pixel[0]} : std::array{pixel[0], pixel[1], pixel[2]};
    toned = raw;
}

Transform::Transform(cParamRoot* root, bool isHardware) : cCollaborator(root), m_isHardware(isHardware)
{
    m_inFormat.setType(kPixelRgb8);
    m_outFormat = m_inFormat;
}

// A link may be left over from an earlier chain and name a stage deleted since, so none is followed here.
Transform::~Transform() = default;

// A stage that was behind `upstream` before is not told. Chains are walked from their tail, and from their head only
// along the chain built last, so a link left over from an earlier chain is never followed.
void Transform::connect(Transform* upstream)
{
    m_upstream = upstream;
    if (upstream)
        upstream->m_downstream = this;
}

Status Transform::open()
{
    return catchingMemoryError([&] {
        Status status = preInit();
        if (status == kNoError && m_upstream) {
            status = m_upstream->open();
            m_inFormat = m_outFormat = m_upstream->getOutputFormat();
        }
        return status == kNoError ? postInit() : status;
    });
}

Status Transform::pull(int& lines, TstripBuf& strip)
{
    if (lines < 0)
        return kProgrammerError;
    return catchingMemoryError([&] {
        Status status = onLinesBefore(lines, strip);
        if (m_upstream)
            status = m_upstream->pull(lines, strip);
        return status == kNoError ? onLinesAfter(lines, strip) : status;
    });
}

Status Transform::pullInto(int& lines, TstripBuf& strip)
{
    return lines > 0 && !strip.alloc(lines) ? kMemoryError : Transform::pull(lines, strip);
}

Status Transform::pullFully(int& lines, TstripBuf& strip, int linesPerPull)
{
    const int wanted = std::exchange(lines, 0);
    while (lines < wanted) {
        int count = std::min(wanted - lines, linesPerPull);
        TstripBuf rest = strip.from(lines);
        if (Status status = Transform::pull(count, rest))
            return status;
        if (count == 0)
            break;
        lines += count;
    }
    return kNoError;
}

Status Transform::close()
{
    Status status = catchingMemoryError([&] { return preClose(); });
    if (m_upstream) {
        const Status upstreamStatus = catchingMemoryError([&] { return m_upstream->close(); });
        if (status == kNoError) {
            status = upstreamStatus;
            m_inFormat = m_upstream->getOutputFormat();
            m_outFormat.setHeight(m_inFormat.m_height);
        }
    }
    return firstFailure(status, catchingMemoryError([&] { return postClose(); }));
}

Status Transform::formatChanged()
{
    m_inFormat = m_outFormat = m_upstream->getOutputFormat();
    return m_downstream ? m_downstream->formatChanged() : kNoError;
}

bool Transform::probePixel(TpixelSample& sample) { return m_upstream && m_upstream->probePixel(sample); }

Status Transform::mapColorTable(TcolorTable& table)
{
    return m_downstream ? m_downstream->mapColorTable(table) : kNoError;
}

Status Transform::unmapColorTable(TcolorTable*& table)
{
    return m_downstream ? m_downstream->unmapColorTable(table) : kNoError;
}

void negotiateControls(TransformHW& firstDeviceStage, const Transform& source)
{
    bool stopped = false;
    for (Transform* stage = &firstDeviceStage; stage && stage->isHardware(); stage = stage->downstream()) {
        // Asking also prepares the control, so the stages after a stop are still asked.
        TscanControl* control = static_cast<TransformHW*>(stage)->getScanControl();
        if (control && !stopped)
            stopped = offerDownstream(*control, source) == Offer::kStop;
    }
}

}  // namespace dravix
