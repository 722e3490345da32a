// The last tone stage. It turns the image over when the caller asks for inverted colours or for an output in which
// black is the greatest value, but not for both. A palette image keeps its pixels and gets an inverted palette.
#pragma once

#include "bus/photo_table.h"
#include "pipeline/palette.h"
#include "pipeline/transform.h"

namespace dravix {

class Tnegative : public TransformSW {
public:
    explicit Tnegative(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

    bool probePixel(TpixelSample& sample) override;

protected:
    Status preInit() override;
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

private:
    struct Settings {
        bool invert = false;
        bool blackIsZero = true;
    };

    void setInvert(bool invert);
    void usePalette(const Tpalette* palette);

    Tpalette m_invertedPalette;
    Settings m_settings;
    PhotoTable<Settings> m_records;
};

}  // namespace dravix
