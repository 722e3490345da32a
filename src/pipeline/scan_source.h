// Where the scanner takes its image from. What was kept or found of one source stands for nothing on another: an image,
// a page, a crop or a photo. The film adapter, when it is on, is the source whatever the feeder's switch says.
#pragma once

#include <utility>

#include "bus/collaborator.h"

namespace dravix {

enum class ScanSource { kGlass, kFeeder, kSlides, kNegatives };

inline ScanSource chosenSource(const cCollaborator& bus)
{
    if (bus.getParamBool(kParamBrelScanEnabled))
        return bus.getParamBool(kParamPhotoNegativeEnabled) ? ScanSource::kNegatives : ScanSource::kSlides;
    return bus.getParamBool(kParamADFEnabled) ? ScanSource::kFeeder : ScanSource::kGlass;
}

// The source that what a part keeps belongs to, for a part that hears kParamADFEnabled, kParamBrelScanEnabled and
// kParamPhotoNegativeEnabled. A session starts on the glass.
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

}  // namespace dravix
