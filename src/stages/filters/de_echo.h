// Streak suppression. The scanner switches it on with a mode and a list of rules; "streak.ini" beside the module may
// choose how colours are rebuilt.
#pragma once

#include <optional>

#include "pipeline/line_window.h"
#include "stages/filters/kernels/streak_filter.h"

namespace dravix {

class TdeEcho : public Tbuf5 {
public:
    explicit TdeEcho(cParamRoot* root);

protected:
    Status postInit() override;
    Status postClose() override;
    int filterLine(Row out, const Window& window) override;

private:
    // None when the scanner does not want this scan filtered.
    std::optional<StreakSettings> settingsForScan() const;

    StreakRestriction m_useRestrictions;
    std::optional<StreakFilter> m_filter;
};

}  // namespace dravix
