// Flips the image left to right when either the caller or the transparency adapter's template asks for it, but not
// both. The setting is kept per photo.
#pragma once

#include "bus/photo_table.h"
#include "pipeline/transform.h"

namespace dravix {

// A line of pixels with 1 or 3 channels.
void mirrorSamples(std::span<uint16_t> line, int channels);

// A line of one bit a pixel. The unused bits of its last byte stay at the end, and become zero.
void mirrorBits(std::span<uint8_t> line, int width);

class Tmirror : public TransformSW {
public:
    explicit Tmirror(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;
    bool probePixel(TpixelSample& sample) override;

protected:
    Status preInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

private:
    struct Settings {
        bool mirror = false;
        bool deviceMirror = false;

        bool isMirrored() const { return mirror != deviceMirror; }
    };

    void followAdapter();

    Settings m_settings;
    PhotoTable<Settings> m_records;
};

}  // namespace dravix
