/*
 * Matches each driver call against a list of staged faults. `enter` does the work: it counts the
 * faults down, picks the result and logs the call when asked, while the other methods query or
 * clear what it leaves behind. A failure that lasts for the rest of a scan is held in
 * m_scanFailure, apart from its fault, until EndScan or clearFaults.
 */
#include "simulated/script.h"

#include <algorithm>
#include <iterator>

namespace dravix::simulated {
namespace {

bool isStepOfScan(std::string_view call)
{
    constexpr std::string_view kSteps[] = {
        "StartScan",       "GetGeometry", "SetGeometry",  "SetColorMatrix", "NegotiateDataType",
        "SetSharpenLevel", "GetScanSize", "HasDeviceLut", "SetDeviceLut",   "SetLcdString",
        "BeginRead",       "ReadData",    "EndScan"};
    return std::ranges::find(kSteps, call) != std::end(kSteps);
}

}  // namespace

void Script::clearFaults()
{
    m_faults.clear();
    m_scanFailure = S_OK;
}

bool Script::faultPending() const
{
    return std::ranges::any_of(m_faults, [](const Fault& fault) { return fault.use > 0; });
}

std::vector<Call> Script::callsOf(std::string_view name) const
{
    std::vector<Call> calls;
    std::ranges::copy_if(m_log, std::back_inserter(calls), [name](const Call& call) { return call.name == name; });
    return calls;
}

HRESULT Script::enter(const Request& call)
{
    HRESULT result = isStepOfScan(call.name) ? m_scanFailure : S_OK;
    for (Fault& fault : m_faults) {
        if (!fault.call.empty() && fault.call != call.name)
            continue;
        // A `use` of 3 lets two matching calls pass and strikes at the third, leaving 0; after
        // that only kEveryUse is still due.
        const bool due = fault.use > 0 ? --fault.use == 0 : fault.reach == Fault::Reach::kEveryUse;
        if (!due)
            continue;
        // When several faults are due at once, the last one added wins.
        result = fault.result;
        if (fault.reach == Fault::Reach::kRestOfScan)
            m_scanFailure = result;
    }
    // Reset after `result` was taken, so EndScan itself still answers the failure.
    if (call.name == "EndScan")
        m_scanFailure = S_OK;
    if (m_logging)
        m_log.push_back({std::string(call.name), call.version, call.arguments, call.text ? call.text : u""});
    return result;
}

}  // namespace dravix::simulated
