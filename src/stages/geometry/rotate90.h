// Turns the image clockwise by whole quarters. Its angle includes the turn that the transparency adapter and the
// document feeder ask for, and is kept per photo.
#pragma once

#include "bus/photo_table.h"
#include "stages/geometry/whole_image_stage.h"

namespace dravix {

// Writes the lines from `firstLine` on of `image` turned by 90, 180 or 270 degrees, as many as `out` holds.
void turnQuarters(const TstripBuf& image, int degrees, int firstLine, std::span<uint16_t> out);

class Trotate90 : public TwholeImageStage {
public:
    explicit Trotate90(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;
    bool probePixel(TpixelSample& sample) override;

protected:
    Status postInit() override;
    void writeLines(const TstripBuf& image, int firstLine, int count, const TstripBuf& strip) override;

private:
    // Degrees, but for `value`.
    struct Settings {
        int32_t angle = 0;
        int32_t spareAngle = 0;  // taken over on kParamRotateChanged
        int32_t value = 0;       // only stored and answered
        int32_t brelOffset = 0;  // the shares of `angle` that the adapter and the feeder have put in
        int32_t adfOffset = 0;
    };

    void turnBy(int32_t degrees);
    void reverseForMirror();
    void takeSpareAngle();
    void updateOffset(int32_t& included, int32_t wanted);
    void handleRecordEvent(ParamKey key);

    Settings m_settings;
    PhotoTable<Settings> m_records;
    int32_t m_passAngle = 0;  // by which the last pass turned
};

}  // namespace dravix
