#include "com/method_guard.h"

#include "com/session.h"

namespace dravix {

CMethodGuard::CMethodGuard(CVortan& session) : m_session(session)
{
    if (!session.m_started)
        session.startUp();
    ++session.m_guardDepth;
}

// The depth stays up during the flush, so what the sinks post from inside it joins this flush.
CMethodGuard::~CMethodGuard()
{
    if (m_session.m_guardDepth == 1)
        m_session.flushUIEvents();
    --m_session.m_guardDepth;
}

void CMethodGuard::post(UIEvent event) { m_session.m_pendingUIEvents |= event; }

}  // namespace dravix
