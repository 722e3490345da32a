// Tells the listeners of kParamImageType that what the type amounts to has changed. They would cancel a preview that
// is being scanned, so during one the news waits for the end of the rescan that follows.
#pragma once

#include "bus/collaborator.h"

namespace dravix {

class TimageTypeNotice {
public:
    void post(const cCollaborator& bus)
    {
        if (bus.getParam(kParamRunState) == kRunPreview)
            m_notifyPending = true;
        else
            bus.fire(kParamImageType);
    }

    void passEnded(const cCollaborator& bus)
    {
        if (m_notifyPending && bus.getParam(kParamRunState) == kRunRescan) {
            m_notifyPending = false;
            bus.fire(kParamImageType);
        }
    }

private:
    bool m_notifyPending = false;
};

}  // namespace dravix
