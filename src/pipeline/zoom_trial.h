// A zoom is taken up only once its scan has ended well. Until then each part that the zoom changes keeps what it was
// before, and a zoom whose scan fails, or that a sink cancels, leaves the part as the zoom found it: the caller still
// has the preview from before the zoom, and draws on it. An unzoom is a zoom back to the whole bed, and is taken up in
// the same way: one that fails leaves the zoomed preview on show, and the session able to unzoom from it.
//
// The session fires kParamCacheSpoolZoom as a zoom begins and kParamCacheSpoolUnzoom as an unzoom begins, before
// either changes anything; a part that the selection map does not drive keeps its state on those.
//
// The zoom's scan is the first run to start after the zoom. It has ended well when the model comes to rest after that
// run and the zoomed preview has reached the caller whole, although ending the scan may fail after that. An error
// that stands as the model comes to rest undoes the zoom as well, when the run failed or never started for it.
//
//     m_zoomTrial.keep(state);                                  // before the zoom changes anything
//
//     if (const auto before = m_zoomTrial.follow(*this, key))   // in changed(), for kParamRunStarted,
//         state = *before;                                      // kParamDibBuffer, kParamLastError and
//                                                               // kParamRunFinished
#pragma once

#include <optional>
#include <utility>

#include "bus/collaborator.h"
#include "pipeline/dib.h"

namespace dravix {

template <class State>
class ZoomTrial {
public:
    // A zoom made before an earlier one's scan has ended goes back, if it must, to before the earlier one.
    void keep(State before)
    {
        if (!m_before)
            m_before = std::move(before);
    }

    // Something else has replaced what the zoom changed, such as a new preview.
    void forget() { *this = {}; }

    // What to return to, once the zoom's scan has failed.
    std::optional<State> follow(const cCollaborator& bus, ParamKey key)
    {
        if (!m_before)
            return std::nullopt;
        switch (key) {
        case kParamRunStarted: m_scanStarted = true; break;
        case kParamDibBuffer: m_shownWhole = m_scanStarted && isLastBand(bus); break;
        case kParamLastError: m_failed = m_failed || bus.getParamBool(kParamLastError); break;
        case kParamRunFinished: {
            const bool failed = m_failed || bus.getParamBool(kParamLastError);
            if (!failed && !m_scanStarted)
                break;
            std::optional<State> before = std::move(m_before);
            const bool undone = failed && !m_shownWhole;
            forget();
            if (undone)
                return before;
            break;
        }
        default: break;
        }
        return std::nullopt;
    }

private:
    static bool isLastBand(const cCollaborator& bus)
    {
        const auto* header = bus.getParamPointer<const CDibHeader>(kParamDibHeader);
        return header && bus.getParamRect(kParamDibBandInfo).m_bottom >= header->header().height;
    }

    std::optional<State> m_before;
    bool m_scanStarted = false;
    bool m_shownWhole = false;
    bool m_failed = false;
};

}  // namespace dravix
