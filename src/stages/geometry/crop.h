// Cuts the scan rectangle out of an image file that stands in for the scanner. A real scanner delivers nothing but
// that rectangle, and then the lines pass unchanged.
#pragma once

#include "stages/geometry/band_stage.h"

namespace dravix {

class Tcrop : public TbandStage {
public:
    explicit Tcrop(cParamRoot* root);

    void changed(ParamKey key) override;

protected:
    Status preInit() override;
    Status postInit() override;
    Status readBand(int& lines) override;
    void convertLine(const TstripBuf& band, int y, const TstripBuf& strip, int out) override;
    Status postClose() override;

private:
    Trect cropInPixels() const;
    Status readReportingProgress(int& lines);
    // Output lines above the image, and the first line below it.
    int firstImageLine() const { return m_onImage.m_top - m_pixels.m_top; }
    int endOfImageLines() const { return m_onImage.m_bottom - m_pixels.m_top; }

    Trect m_cropRect;  // bed units
    Trect m_pixels;    // the same in this pass's input, also where it reaches past the image
    Trect m_onImage;   // the part of it that lies on the image
    bool m_active = false;
    int m_linesSkipped = 0;
};

}  // namespace dravix
