#pragma once

#include <cstdint>

namespace dravix {

class CVortan;

// The change notices, as bits of the set that waits to be sent.
enum UIEvent : uint32_t {
    kUpdateUIControls = 1,
    kDimensionsChanged = 2,
    kDrawRectChanged = 4,
    kSelectionRectChanged = 8,
    kHistogramChanged = 16,
};

// Held through most interface calls and every notification. It starts a session that has not been started, and the
// outermost one sends the notices posted meanwhile as it ends, each kind once.
class CMethodGuard {
public:
    explicit CMethodGuard(CVortan& session);
    CMethodGuard(const CMethodGuard&) = delete;
    CMethodGuard& operator=(const CMethodGuard&) = delete;
    ~CMethodGuard();

    void postUpdateUIControls() { post(kUpdateUIControls); }
    void postDimensionsChanged() { post(kDimensionsChanged); }
    void postDrawRectChanged() { post(kDrawRectChanged); }
    void postSelectionRectChanged() { post(kSelectionRectChanged); }
    void postHistogramChanged() { post(kHistogramChanged); }

private:
    void post(UIEvent event);

    CVortan& m_session;
};

}  // namespace dravix
