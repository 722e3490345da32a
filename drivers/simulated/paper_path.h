// Where the sheets of the simulated feeder are, once they have left its tray.
#pragma once

#include <optional>

#include "simulated/description.h"

namespace dravix::simulated {

class PaperPath {
public:
    bool pageWaits(const Feeder& feeder) const { return feeder.available && (m_back || !feeder.sheets.empty()); }

    // Brings the next page before the sensor; nothing when there is none.
    std::optional<Scene> feed(Feeder& feeder, bool duplex, bool preview);

    // Lets go of a sheet that the feeder holds.
    void eject(Feeder& feeder);

    int32_t bedHeight(const Feeder& feeder) const { return m_measuredHeight.value_or(feeder.height); }

    // A sheet that is held stays measured.
    void endScan();

private:
    std::optional<Scene> m_back;  // of the sheet whose front was fed last
    bool m_holding = false;       // the tray's first sheet is on the glass
    std::optional<int32_t> m_measuredHeight;
};

}  // namespace dravix::simulated
