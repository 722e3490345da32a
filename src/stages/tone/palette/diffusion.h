// The base of the stages that render 16-bit lines in a palette of up to 256 colours by error diffusion. A subclass
// chooses the palette and says when the stage works; it starts bypassed, with the halftone palette.
#pragma once

#include <optional>

#include "pipeline/transform.h"
#include "stages/tone/palette/error_diffuser.h"

namespace dravix {

class Tdiffusion : public TransformSW {
public:
    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;

    Status pull(int& lines, TstripBuf& strip) override;
    Status formatChanged() override;

protected:
    explicit Tdiffusion(cParamRoot* root);

    Status postInit() override;
    Status postClose() override;

    // Publishes m_palette for the printers.
    void publishLogPalette() { m_logPalette.emplace(m_palette); }

    // The last known answer stands while the screen cannot be reached.
    bool screenHasPalette();
    virtual std::optional<int32_t> screenColors() const;

    Tpalette m_palette;

private:
    bool canDiffuse() const { return !m_bypass && m_inFormat.hasWorkingSamples(); }
    void buildColorMap();
    void buildGrayMap();
    void placeColorsByIndex();

    std::optional<TlogPalette> m_logPalette;
    Tpalette m_indexPalette;  // each colour at the position of its index
    TinverseMap m_colorMap;
    TgrayMap m_grayMap;
    bool m_serpentine = true;
    uint16_t m_noiseMask = 0;
    bool m_screenHasPalette = false;

    TstripBuf m_inStrip{m_inFormat};
    std::optional<TerrorDiffuser> m_diffuser;  // during a pass in which the stage works
};

}  // namespace dravix
