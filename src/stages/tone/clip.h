// The preview's clip alarms: inside the selection, burnt-out pixels are painted black and blocked-up ones white.
// The paint is for the eye alone, so the stage has no table that could reach a probe, a palette or the device.
#pragma once

#include "bus/photo_table.h"
#include "stages/tone/lut.h"

namespace dravix {

class Tclip : public Tlut {
public:
    explicit Tclip(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

protected:
    Status preInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

private:
    struct Settings {
        bool highlightAlarm = false;
        bool shadowAlarm = false;
        bool inverted = false;  // a later stage turns the image over
    };

    Trect m_rect;
    Settings m_settings;
    PhotoTable<Settings> m_records;
};

}  // namespace dravix
