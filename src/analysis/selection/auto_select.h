// Click-to-select. The stage keeps an 8-bit copy of the first whole preview that passes after a reset; reading
// kParamAutoSelectRect then finds the object under the click point in that copy. It also tells the automatic image type
// whether the object is text.
#pragma once

#include "analysis/selection/select_engine.h"
#include "pipeline/transform.h"

namespace dravix {

class TautoSelect : public TransformSW {
public:
    explicit TautoSelect(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

protected:
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;
    Status postClose() override;

private:
    bool hasPreview() const;
    std::span<const uint8_t> preview() const { return m_copy.bytes(0, m_copyFormat.m_height); }
    void autoSelect();
    void selectAround(const Trect& area);
    void publishContentHint() const;

    bool m_clickEnabled = false;
    Trect m_result;             // in preview pixels, in the scanner's orientation
    bool m_filling = false;     // the open pass is being copied
    bool m_current = false;     // there has been no reset since the copy was begun
    bool m_held = false;        // the copy is whole and current, and further passes leave it alone
    TimageFormat m_copyFormat;  // with the preview's effective resolution
    TstripBuf m_copy{m_copyFormat};
    TautoSelectEngine m_engine;
};

}  // namespace dravix
