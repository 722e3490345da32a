// Washes out the preview outside the selection, so that the selection stands out. Without one it changes nothing.
#pragma once

#include <array>
#include <optional>

#include "stages/tone/lut.h"
#include "stages/tone/selection_area.h"

namespace dravix {

class TselGray : public Tlut {
public:
    explicit TselGray(cParamRoot* root);

    void changed(ParamKey key) override;

    // The wash is no part of the image's colours.
    Status mapColorTable(TcolorTable& table) override { return TransformSW::mapColorTable(table); }
    Status unmapColorTable(TcolorTable*& table) override { return TransformSW::unmapColorTable(table); }

protected:
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

private:
    // The grey that colours are pulled halfway to, as a sample and as a palette level.
    struct Lift {
        uint16_t sample = 0;
        uint16_t paletteLevel = 0;

        bool operator==(const Lift&) const = default;
    };
    static constexpr Lift kPrintLift = {32000, 125};
    static constexpr Lift kFilmLift = {1600, 10};  // the film holder is black, and would glare

    using IndexTable = std::array<uint8_t, 256>;

    void setLift(Lift lift);
    std::optional<IndexTable> washedIndexes() const;
    void wash(TstripBuf& strip, int y, ColumnRange columns) const;

    Lift m_lift;
    Ttonemap m_washMap;
    std::optional<IndexTable> m_washedIndexes;  // while palette images pass
    Trect m_rect;
};

}  // namespace dravix
