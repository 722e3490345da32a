/*
 * Keeps two recordings of the image that passes through and serves later passes from them.
 * Parameter events choose the slot and decide what a reset drops. open() then fixes the slot for
 * the pass, and either adopts the recorded format or opens upstream and starts a recording. pull()
 * goes to record(), to replay() or straight upstream accordingly, and close() settles what is
 * kept. m_mustRecord carries the need for a new recording from a reset to the next open().
 */
#include "pipeline/spool.h"

namespace dravix {

TcacheSpool::TcacheSpool(cParamRoot* root) : TransformSW(root)
{
    provide({kParamSpoolReset, kParamSpoolEnable, kParamCacheSpoolReset, kParamCacheSpoolZoom, kParamCacheSpoolUnzoom,
             kParamCacheSpoolSelect, kParamCacheSpoolGate, kParamCacheSpoolCanUnzoom, kParamCacheSpoolAsk});
    listen({kParamUnzoomed, kParamUnzoom, kParamZoomed, kParamZoom, kParamCacheSpoolHint});
}

ParamValue TcacheSpool::get(ParamKey key)
{
    switch (key) {
    case kParamSpoolEnable: return m_cacheEnabled;
    case kParamCacheSpoolSelect: return m_slot == &m_unzoomed;
    // A slot holds an image as soon as its memory is mapped, even if few lines are recorded.
    case kParamCacheSpoolGate: return m_slot && m_slot->holdsImage();
    case kParamCacheSpoolCanUnzoom: return m_unzoomed.holdsImage();
    case kParamCacheSpoolAsk: return m_zoomed.holdsImage();
    default: return {};
    }
}

void TcacheSpool::set(ParamKey key, ParamValue value)
{
    switch (key) {
    case kParamSpoolReset:
        if (value.asBool())
            reset();
        break;
    case kParamSpoolEnable:
        m_cacheEnabled = value.asBool();
        reset();
        break;
    case kParamCacheSpoolSelect: switchFrom(value.asBool()); break;
    default: break;
    }
}

void TcacheSpool::changed(ParamKey key)
{
    switch (key) {
    case kParamSpoolReset: reset(); break;
    case kParamCacheSpoolReset: resetIn(ResetMode::kBoth); break;
    case kParamCacheSpoolZoom: resetIn(ResetMode::kZoomed); break;
    case kParamUnzoomed:
    case kParamUnzoom: chooseSlot(m_unzoomed); break;
    case kParamZoomed:
    case kParamZoom: chooseSlot(m_zoomed); break;
    case kParamCacheSpoolHint:
        if (m_slot == &m_unzoomed && m_zoomed.holdsImage())
            resetIn(ResetMode::kZoomed);
        break;
    default: break;
    }
}

void TcacheSpool::chooseSlot(Recording& slot)
{
    if (m_slotChosen)
        return;
    m_slot = &slot;
    m_slotChosen = true;
    // The open pass keeps its m_passSlot, so the new choice can only serve a later pass.
    if (m_opening)
        fire(kParamCancelRun);
}

// Goes over to the other slot if that holds an image, which the run that follows must then not reset.
void TcacheSpool::switchFrom(bool unzoomed)
{
    Recording& present = unzoomed ? m_unzoomed : m_zoomed;
    Recording& other = unzoomed ? m_zoomed : m_unzoomed;
    if (!other.holdsImage()) {
        m_slot = &present;
        m_resetMode = ResetMode::kBoth;
        return;
    }
    m_slot = &other;
    // Set before the event is fired, so that a plain reset() it brings about already does nothing.
    // The mode stays until resetIn() or another switch sets it.
    m_resetMode = ResetMode::kNothing;
    fire(unzoomed ? kParamZoom : kParamUnzoom);
}

void TcacheSpool::resetIn(ResetMode mode)
{
    // The mode outlasts this call: a later plain reset() uses it again.
    m_resetMode = mode;
    reset();
}

void TcacheSpool::reset()
{
    // record() is still writing into the mapping during a recording, so a reset then is dropped,
    // not postponed.
    if (m_resetMode == ResetMode::kNothing || m_recording)
        return;
    m_zoomed = {};
    if (m_resetMode == ResetMode::kBoth)
        m_unzoomed = {};
    m_linesDone = 0;
    m_mustRecord = true;
}

Status TcacheSpool::open()
{
    m_linesDone = 0;
    m_opening = true;
    m_passSlot = m_cacheEnabled ? m_slot : nullptr;
    if (m_passSlot && m_passSlot->holdsImage() && !m_mustRecord) {
        m_inFormat = m_outFormat = m_passSlot->format;
        return kNoError;
    }
    const Status status = Transform::open();
    return status == kNoError && m_passSlot ? startRecording() : status;
}

Status TcacheSpool::startRecording()
{
    *m_passSlot = {};
    m_passSlot->format = m_outFormat;
    m_passSlot->block = platform::Mapping::anonymous(std::max<int64_t>(m_outFormat.imageBytes(), 1));
    if (!m_passSlot->holdsImage()) {
        // With the cache off, later passes go straight through until kParamSpoolEnable turns it on
        // again.
        m_cacheEnabled = false;
        m_passSlot = nullptr;
        return mappingFailure();
    }
    // m_mustRecord stays set until record() has the last line, so a later pass does not replay a
    // broken recording.
    m_recording = m_mustRecord = true;
    return kNoError;
}

Status TcacheSpool::pull(int& lines, TstripBuf& strip)
{
    if (lines < 0 || !m_passSlot)
        return Transform::pull(lines, strip);
    if (m_recording)
        return record(lines, strip);
    return replay(lines, strip);
}

// A recording that fails or ends early stays, but the next pass records anew.
Status TcacheSpool::record(int& lines, TstripBuf& strip)
{
    // With 90 of 100 lines done, a request for 32 becomes 10, which keeps the copy within the
    // mapping.
    lines = std::min(lines, m_outFormat.m_height - m_linesDone);
    const Status status = Transform::pull(lines, strip);
    if (status != kNoError || lines == 0) {
        m_recording = false;
        return status;
    }
    std::ranges::copy(strip.bytes(0, lines), m_passSlot->rows().bytes(m_linesDone, lines).begin());
    m_passSlot->lines = m_linesDone += lines;
    if (m_linesDone == m_outFormat.m_height)
        m_recording = m_mustRecord = false;
    return kNoError;
}

// Only whole recordings are replayed. One that a reset has taken away in mid-pass leaves the preview short, which must
// not pass for the whole.
Status TcacheSpool::replay(int& lines, TstripBuf& strip)
{
    if (m_passSlot->lines < m_outFormat.m_height && m_linesDone < m_outFormat.m_height) {
        lines = 0;
        return kUserCancel;
    }
    // After the last line this comes to 0, also for a pull that follows a finished recording in
    // the same pass.
    lines = std::clamp(m_passSlot->lines - m_linesDone, 0, lines);
    if (lines > 0)
        std::ranges::copy(m_passSlot->rows().bytes(m_linesDone, lines), strip.bytes(0, lines).begin());
    m_linesDone += lines;
    return kNoError;
}

Status TcacheSpool::close()
{
    m_opening = false;
    // Still set only if the pass closes before the last line and no failure or early end has
    // cleared it; such a recording is dropped.
    if (std::exchange(m_recording, false))
        *m_passSlot = {};
    m_passSlot = nullptr;
    // A pass that moved no lines leaves the choice of slot in force.
    if (m_linesDone > 0)
        m_slotChosen = false;

    // After a replay the upstream formats belong to some earlier pass.
    const bool keepFormats = m_cacheEnabled && (m_unzoomed.holdsImage() || m_zoomed.holdsImage());
    return keepFormats && m_upstream ? m_upstream->close() : Transform::close();
}

bool TcacheSpool::probePixel(TpixelSample& sample)
{
    // Answers from the chosen recording without asking upstream, so it works between passes too,
    // but only for lines already recorded.
    if (!m_slot || m_recording || !m_slot->format.hasWorkingSamples())
        return false;
    if (sample.x < 0 || sample.x >= m_slot->format.m_width || sample.y < 0 || sample.y >= m_slot->lines)
        return false;
    sample.take(m_slot->rows().lineSamples(sample.y).data(), m_slot->format.m_channels);
    return true;
}

}  // namespace dravix
