#pragma once

#include "pipeline/transform.h"

namespace dravix {

// Ends the chain for the formats that the imaging kit writes. The kit pulls the rows and writes them itself; this stage
// chooses their layout and reports the progress.
class TLeadFile final : public Tdest {
public:
    using Tdest::Tdest;

    // The mode that was set; without one, the DIB layout or its 16-bit counterpart.
    LayoutMode getOutputMode() override;

private:
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

    static constexpr int32_t kFewestLinesPerStep = 2;

    int32_t m_bandLines = kFewestLinesPerStep;  // per progress step
};

}  // namespace dravix
