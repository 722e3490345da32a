// The base of the two sharpening stages. It holds the caller's settings, photo by photo; a derived stage decides what
// a level does to the lines.
#pragma once

#include "bus/photo_table.h"
#include "dravix/enums.h"
#include "pipeline/line_window.h"

namespace dravix {

class Tsharp : public Tbuf5 {
public:
    explicit Tsharp(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

protected:
    int32_t level() const { return m_settings.level; }
    // Callers can set any number as the level.
    bool hasKnownLevel() const { return level() >= VN_SHARPEN_NONE && level() <= VN_SHARPEN_EXTREME; }

    // Returns to the medium level while automatic sharpening is on.
    void applyAutomaticLevel();

private:
    struct Settings {
        bool autoSharpen = false;
        int32_t variant = 1;  // kept for the caller; every variant is sharpened alike
        int32_t level = VN_SHARPEN_NONE;
    };

    void forceLevel();

    Settings m_settings;
    PhotoTable<Settings> m_records;
};

}  // namespace dravix
