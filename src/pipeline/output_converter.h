#pragma once

#include "pipeline/transform.h"

namespace dravix {

// Brings 16-bit, indexed or bilevel lines into the layout that a destination asks for.
class Tconv8 : public TransformSW {
public:
    using TransformSW::TransformSW;

    void setOutputMode(LayoutMode mode);

    Status pull(int& lines, TstripBuf& strip) override;
    Status formatChanged() override;
    // Answers in 8-bit values.
    bool probePixel(TpixelSample& sample) override;

protected:
    Status postInit() override;
    Status postClose() override;

private:
    void convertLine(int y, std::span<uint8_t> out) const;

    LayoutMode m_wantedMode = kLayoutWorking;
    TstripBuf m_rawStrip{m_inFormat};
};

}  // namespace dravix
