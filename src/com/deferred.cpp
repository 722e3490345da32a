// Commands that would retune a running chain wait in a single slot for the first tick at which the engine is idle.
#include "com/session.h"

namespace dravix {

// True means that the command was stored and should not run now. A later command replaces the one
// waiting, so of a mirror followed by a zoom, just the zoom is replayed.
bool CVortan::deferIfBusy(DeferredCommand command, LONG argument)
{
    if (!isBusyOrPageRunDue())
        return false;
    m_deferredCommand = command;
    m_deferredArgument = argument;
    return true;
}

void CVortan::replayDeferredCommand()
{
    switch (m_deferredCommand) {
    case kDeferNothing: break;
    case kDeferZoom: Zoom(); break;
    case kDeferUnZoom: UnZoom(); break;
    case kDeferRotateClockwise: RotateClockwise(); break;
    case kDeferRotateCounterClockwise: RotateCounterClockwise(); break;
    case kDeferMirror: put_Mirror(m_deferredArgument); break;
    case kDeferImageType: put_ImageType(m_deferredArgument); break;
    case kDeferFinalResolution: put_FinalResolution(m_deferredArgument); break;
    case kDeferInvertColors: put_InvertColors(m_deferredArgument); break;
    case kDeferNextPage: NextPageADFMultiPagePreview(); break;
    case kDeferPreviousPage: PreviousPageADFMultiPagePreview(); break;
    case kDeferCurrentPage: put_CurrentPageADFMultiPagePreview(m_deferredArgument); break;
    case kDeferLoadProfile: applyProfile(); break;
    case kDeferLoadPreferences: applyPreferences(); break;
    case kDeferResetControls: ResetControls(); break;
    case kDeferADFEnabled: put_ADFEnabled(m_deferredArgument); break;
    }
    // The slot is emptied after the call, so a command that deferIfBusy() stored again during the
    // replay would be wiped. The replay therefore relies on the engine being idle.
    m_deferredCommand = kDeferNothing;
    m_deferredArgument = 0;
}

}  // namespace dravix
