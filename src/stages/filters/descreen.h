// Removes the screen pattern of printed matter with a slight blur. The scanner switches it on for the scans that
// need it.
#pragma once

#include "pipeline/line_window.h"

namespace dravix {

class Tdescreen : public Tbuf5 {
public:
    explicit Tdescreen(cParamRoot* root);

    void set(ParamKey key, ParamValue value) override;

protected:
    Status postInit() override;
    int filterLine(std::span<uint16_t> out, const Window& window) override;

private:
    bool m_descreen = false;
};

}  // namespace dravix
