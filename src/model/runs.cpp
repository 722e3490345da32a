// Opening, pulling and ending a run, its progress, and the frame of an output job.
#include "model/scan_model.h"

namespace dravix {
namespace {

// Aimed-at size of a band in bytes; pullAllBands() turns it into lines.
constexpr int kOutputBandBytes = 262144;
constexpr int kFewestOutputBands = 5;  // so that the progress is seen to move

}  // namespace

// Nothing that a stage throws may leave the model with a half-run job.
Status TimageModel::withoutThrowing(const JobStep& operation)
{
    try {
        return catchingMemoryError(operation);
    } catch (...) {
        return kBadThingError;
    }
}

Status TimageModel::openChain()
{
    // Counts the chain as driven until the return, so that an endRun() asked for by a stage's
    // event is only noted and does not close the chain under that stage.
    const Nesting driving(m_driving);
    // Set before the attempt, so that a chain whose opening fails halfway is still closed.
    m_chainOpen = true;
    return withoutThrowing([&] { return m_chain->open(); });
}

// `lines` carries the wanted count in and the delivered count out. It is 0 after a failure or a
// cancel, so a failed band adds no progress.
Status TimageModel::pullChain(int& lines, TstripBuf& band)
{
    const Nesting driving(m_driving);
    const Status status =
        m_bus.getParamBool(kParamCancel) ? kUserCancel : withoutThrowing([&] { return m_chain->pull(lines, band); });
    if (status != kNoError)
        lines = 0;

    m_linesDone += lines;
    // Scales the lines to the progress total: 500 of 1000 lines with a total of 2000 give 1000.
    // The product is taken in 64 bits, and a height of 0 counts as 1.
    const int64_t share = int64_t{m_linesDone} * m_progressTotal / std::max(m_format.m_height, 1);
    m_progressDone = std::max(m_progressDone, saturateTo(share));
    return status;
}

void TimageModel::startCounting()
{
    m_format = m_chain->getOutputFormat();
    // A total set from outside is kept unless it is 0; otherwise progress is counted in lines of
    // this chain.
    if (!m_progressExternal || m_progressTotal == 0)
        m_progressTotal = m_format.m_height;
}

int TimageModel::progressPercent() const
{
    return m_progressTotal == 0
               ? 0
               : static_cast<int>(std::clamp<int64_t>(int64_t{m_progressDone} * 100 / m_progressTotal, 0, 100));
}

Status TimageModel::endRun(bool keepState)
{
    // While the chain is driven the request is only noted, and kNoError does not mean that the run
    // is over. pullOutput() and relink() look at the note later.
    if (!isDrivingChain())
        return closeRun(keepState);
    m_endRequested = true;
    return kNoError;
}

Status TimageModel::closeRun(bool keepState)
{
    m_linesDone = m_progressDone = 0;
    m_progressExternal = false;
    m_band.release();

    const Status status = closeChain();
    // Cleared after the close, so a request that a stage makes while closing is dropped too.
    m_chainOpen = m_endRequested = false;

    // Has to look at the state before it turns idle below.
    if (m_state == kModelPreview || m_state == kModelRescan)
        onScanEnd();
    if (!keepState)
        m_state = kModelIdle;
    // The counters are already 0 here, so listeners that ask for the percentage get 0.
    m_bus.fire(kParamPercentDone);
    m_bus.setParam(kParamRunState, kRunIdle);
    if (m_bus.getParamBool(kParamADFType))
        m_bus.fire(kParamProgressEnd);
    if (m_bus.getParamBool(kParamAdfEndOfRun) && m_bus.getParamBool(kParamADFEnabled))
        m_bus.fire(kParamAdfEject);
    return status;
}

Status TimageModel::closeChain()
{
    if (!m_chain)
        return kNoError;
    const Nesting driving(m_driving);
    return withoutThrowing([&] { return m_chain->close(); });
}

void TimageModel::cancelRun(State only)
{
    if (m_state == only)
        endRun();
}

void TimageModel::postError(Status status)
{
    // Set before the parameter, whose listeners may run at once, and it keeps the job from posting
    // the same failure again.
    m_errorPosted = true;
    m_bus.setParam(kParamLastError, status);
}

void TimageModel::onLastError()
{
    if (!m_bus.getParamBool(kParamLastError))
        return;
    endRun();
    if (m_bus.getParamBool(kParamADFEnabled))
        m_bus.fire(kParamAdfEject);
    // Cleared last, so that repeats asked for while the run was ending are dropped as well.
    m_pending.rescan = m_pending.preview = false;
}

void TimageModel::repeatRunLater()
{
    if (m_state == kModelPreview)
        m_pending.preview = true;
    else if (isBusy())
        m_pending.rescan = m_previewRequested;
}

Status TimageModel::runOutputJob(const JobStep& prepare, const JobStep& run, Interrupted interrupted)
{
    // Posting the refusal would end the very run that is in the way. Inside a step, where a sink may ask for a job from
    // a notice that a stage sends, the job's chain could replace the very stage that is sending it.
    if (refusesJobs())
        return kScannerBusy;
    // Must precede endRun(), after which the state no longer tells which run was interrupted.
    if (interrupted == Interrupted::kRepeat)
        repeatRunLater();
    if (isBusy() || m_chainOpen)
        endRun();

    m_state = kModelOutput;
    m_errorPosted = false;
    const Status status = withoutThrowing([&] {
        const Nesting driving(m_driving);
        if (!ensureSource())
            return kMissingScannerError;
        // The views replace their destinations, one of which may be the tail.
        m_chain = nullptr;
        // A refusal returns before beginOutput(), so endOutput() is not called for it either.
        if (Status refusal = prepare ? prepare() : kNoError)
            return refusal;
        beginOutput();
        // Caught here as well as outside, so that endOutput() follows even if the run throws.
        const Status result = withoutThrowing(run);
        endOutput();
        return result;
    });

    m_endRequested = false;
    // Closes a job that stopped before its own finishOutput(), for instance on a refusal.
    if (isBusy())
        closeRun(false);
    if (status != kNoError && !m_errorPosted)
        postError(status);
    return status;
}

Status TimageModel::openOutput()
{
    m_endRequested = false;
    m_bus.fire(kParamPercentDone);
    const Status status = openChain();
    startCounting();
    m_linesDone = 0;
    return status;
}

Status TimageModel::pullOutput(int& lines, TstripBuf& band)
{
    if (!m_endRequested)
        return pullChain(lines, band);
    // Zero lines end the loop in pullAllBands(). An error already posted becomes the result and is
    // not posted twice; without one the result is kUserCancel.
    lines = 0;
    const auto posted = static_cast<Status>(m_bus.getParam(kParamLastError));
    m_errorPosted = posted != kNoError;
    return firstFailure(posted, kUserCancel);
}

Status TimageModel::finishOutput(Status status)
{
    // Fired before closeRun() sets the counters to 0, so listeners still see how far the run came.
    m_bus.fire(kParamPercentDone);
    return firstFailure(status, closeRun(false));
}

Status TimageModel::withProgressWindow(const JobStep& run)
{
    m_bus.fire(kParamProgressBegin);
    const Status status = withoutThrowing(run);
    m_bus.fire(kParamProgressEnd);
    return status;
}

Status TimageModel::runToEnd(const std::function<void()>& onFailure)
{
    const Status opened = openOutput();
    // Runs even if the opening failed, because the chain counts as open from the attempt on.
    const Status status = finishOutput(opened == kNoError ? pullAllBands() : opened);
    if (status != kNoError && onFailure)
        onFailure();
    if (status != kNoError && !m_errorPosted)
        postError(status);
    return status;
}

Status TimageModel::pullAllBands()
{
    if (m_format.m_bytesPerLine < 1)
        return kNoError;
    // At 7500 bytes a line and 3300 lines, the smaller of 34 and 660 gives 34. At 100 bytes and 50
    // lines, the smaller of 2621 and 10 gives 10, hence five bands.
    const int bandLines = std::min(std::max(kOutputBandBytes / m_format.m_bytesPerLine, 2),
                                   std::max(m_format.m_height / kFewestOutputBands, 1));
    if (!m_band.alloc(bandLines))
        return kMemoryError;

    while (m_linesDone < m_format.m_height) {
        int lines = bandLines;
        const Status status = pullOutput(lines, m_band);
        m_bus.fire(kParamPercentDone);
        // A failed pull delivers no lines, so its status is returned here; a chain that runs dry
        // early ends the loop the same way.
        if (lines == 0)
            return status;
    }
    return kNoError;
}

}  // namespace dravix
