#include "simulated/paper_path.h"

#include <utility>

namespace dravix::simulated {

std::optional<Scene> PaperPath::feed(Feeder& feeder, bool duplex, bool preview)
{
    std::optional<Scene> page = std::exchange(m_back, std::nullopt);
    if (!page && !feeder.sheets.empty()) {
        const Sheet& sheet = feeder.sheets.front();
        page = sheet.front;
        // The engine asks for an ejection only when it gives up, so a held sheet leaves with its final scan.
        m_holding = feeder.holdsSheet && preview;
        if (!m_holding) {
            if (duplex)
                m_back = sheet.back.value_or(Scene{page->width, page->height, page->ground, {}});
            feeder.sheets.pop_front();
        }
    }
    if (page && feeder.measuresSheet)
        m_measuredHeight = page->height;
    return page;
}

void PaperPath::eject(Feeder& feeder)
{
    if (std::exchange(m_holding, false) && !feeder.sheets.empty())
        feeder.sheets.pop_front();
    m_measuredHeight.reset();
}

void PaperPath::endScan()
{
    if (!m_holding)
        m_measuredHeight.reset();
}

}  // namespace dravix::simulated
