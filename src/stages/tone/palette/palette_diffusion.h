// Renders palette images in the system, web, optimised or custom palette, and holds the palette of every other image
// type too. On request it counts the colours of the next complete pass, whatever the type, for the optimised palette.
#pragma once

#include "bus/photo_table.h"
#include "stages/tone/palette/color_histogram.h"
#include "stages/tone/palette/diffusion.h"

namespace dravix {

class TpalDiffusion : public Tdiffusion {
public:
    explicit TpalDiffusion(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

protected:
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;
    Status postClose() override;

private:
    struct TpalRecord {
        int32_t m_paletteKind = kPaletteSystem;
        int32_t m_imageType = kImageColor;
        Trect m_selection;
    };

    void setPaletteKind(int32_t kind);
    void handleRecordEvent(ParamKey key);
    void makeLogPalette();
    void usePaletteOfKind();
    void announcePalette();
    bool isCollecting() const { return m_collect && m_inFormat.hasWorkingColor(); }

    int32_t m_paletteKind = kPaletteSystem;
    Tpalette m_optimised = m_palette;
    Tpalette m_custom = m_palette;
    PhotoTable<TpalRecord> m_records;

    TcolorHistogram m_histogram;
    Trect m_selection;
    bool m_collect = false;
};

}  // namespace dravix
