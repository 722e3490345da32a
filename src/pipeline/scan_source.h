// Where the scanner takes its image from. What was kept or found of one source stands for nothing on another: an image,
// a page, a crop, a photo or an output size. The film adapter, when it is on, is the source whatever the feeder's
// switch says.
#pragma once

#include <algorithm>
#include <array>
#include <utility>

#include "bus/collaborator.h"

namespace dravix {

enum class ScanSource { kGlass, kFeeder, kSlides, kNegatives };

// The keys that choose the source between them.
inline constexpr std::array kSourceKeys{kParamADFEnabled, kParamBrelScanEnabled, kParamPhotoNegativeEnabled};

constexpr bool isSourceKey(ParamKey key) { return std::ranges::find(kSourceKeys, key) != kSourceKeys.end(); }

inline ScanSource chosenSource(const cCollaborator& bus)
{
    if (bus.getParamBool(kParamBrelScanEnabled))
        return bus.getParamBool(kParamPhotoNegativeEnabled) ? ScanSource::kNegatives : ScanSource::kSlides;
    return bus.getParamBool(kParamADFEnabled) ? ScanSource::kFeeder : ScanSource::kGlass;
}

// The source that what a part keeps belongs to. A session starts on the glass.
class SourceWatch {
public:
    ScanSource source() const { return m_source; }

    // Whether another source has been chosen since the last look.
    bool changed(const cCollaborator& bus)
    {
        const ScanSource chosen = chosenSource(bus);
        return chosen != std::exchange(m_source, chosen);
    }

private:
    ScanSource m_source = ScanSource::kGlass;
};

// How a part that keeps something of a source hears of a change: it listens to every key that chooses one, and in its
// changed() asks heard(), which answers true once for each change, on the first key that tells of it, whichever part
// of the bus has heard it before. The part forgets there what it kept of the old source.
class SourceListener {
public:
    void listen(cCollaborator& part) const
    {
        for (ParamKey key : kSourceKeys)
            part.listen(key);
    }

    // Also tells the part at once of each key that somebody provides.
    void listenSync(cCollaborator& part) const
    {
        for (ParamKey key : kSourceKeys)
            part.listenSync(key);
    }

    bool heard(ParamKey key, const cCollaborator& bus) { return isSourceKey(key) && m_watch.changed(bus); }

    // For a part that may have missed what it heard, at a moment it relies on the source: when a pass opens.
    bool changed(const cCollaborator& bus) { return m_watch.changed(bus); }
    ScanSource source() const { return m_watch.source(); }

private:
    SourceWatch m_watch;
};

}  // namespace dravix
