// The base of every stage that works by table lookup. It applies the tables to lines, probes and colour tables, and
// hands them to the device where that can take them. A subclass builds the tables, owns them and points at them.
#pragma once

#include <array>

#include "pipeline/tonemap.h"
#include "pipeline/transform.h"

namespace dravix {

class Tlut : public TransformSW {
public:
    enum class Mode {
        kMaster = 1,      // the master table serves every sample
        kPerChannel = 3,  // colour goes through the channel tables, grey through the master table
    };

    Tlut(cParamRoot* root, Mode mode);

    Offer offerControl(TscanControl& control) override;
    Offer offerCompression(TcompressionControl& control) override;
    bool probePixel(TpixelSample& sample) override;
    Status mapColorTable(TcolorTable& table) override;
    Status unmapColorTable(TcolorTable*& table) override;

protected:
    Status preInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

    // Both work whether or not the stage is enabled, and on 16-bit lines only. applyRgb() passes grey lines on to
    // applyMaster().
    void applyMaster(TstripBuf& strip, int lines) const;
    void applyRgb(TstripBuf& strip, int lines) const;

    // Borrowed and of full size. Without the master table, or without all three of the others, lines pass unchanged.
    std::array<const Ttonemap*, 3> m_channelMaps{};  // red, green, blue
    const Ttonemap* m_masterMap = nullptr;

private:
    const Ttonemap* mapOf(size_t channel) const;
    bool hasChannelMaps() const;
    bool mustStayInSoftware() const;

    Mode m_lutMode;
};

}  // namespace dravix
