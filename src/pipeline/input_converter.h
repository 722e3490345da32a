#pragma once

#include <array>

#include "codecs/tiff/tiff_dump.h"
#include "pipeline/tonemap.h"
#include "pipeline/transform.h"

namespace dravix {

// In output levels for each input level: any steeper, and codes would be spent on noise.
inline constexpr double kDeviceMaxSlope = 4.0;

// The curve that a device sends 8-bit data through unless it is given another. Built once.
const Ttonemap& deviceGammaCurve();

// Widens whatever a source delivers to the working layout: 16-bit linear samples, red first. Bilevel data passes as
// it is. When the registry names a folder, it also leaves the converted image of every pass there.
class Tconv12 : public TransformSW {
public:
    explicit Tconv12(cParamRoot* root);

    Status pull(int& lines, TstripBuf& strip) override;
    Status formatChanged() override;
    Offer offerControl(TscanControl& control) override;

protected:
    Status preInit() override;
    Status postInit() override;
    Status postClose() override;

    // Coded samples are expanded through the inverse of this curve from now on.
    void setCodingCurve(const Ttonemap& curve);

    bool m_deviceCurve = false;  // the device is taken to send coded data

private:
    void convertLines(int lines, TstripBuf& strip) const;
    void startDump();

    std::optional<std::array<uint16_t, 256>> m_expandMap;  // the linear value of each code
    TstripBuf m_rawStrip{m_inFormat};
    std::string m_rawFileFolder;
    TiffDump m_rawDump;
};

}  // namespace dravix
