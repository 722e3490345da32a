// Cuts grey into black and white for the two bilevel image types, or has the device do so. Previews get four bits a
// pixel, so that the window can wash them out. On request it finds a threshold itself, and publishes the histogram.
#pragma once

#include <vector>

#include "bus/photo_table.h"
#include "dravix/enums.h"
#include "pipeline/transform.h"
#include "stages/tone/histogram.h"
#include "stages/tone/image_type_notice.h"

namespace dravix {

class Tthreshold : public TransformSW {
public:
    static constexpr uint16_t kDefaultThreshold = 0x6E00;

    explicit Tthreshold(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

    Status pull(int& lines, TstripBuf& strip) override;
    Offer offerControl(TscanControl& control) override;
    Offer offerCompression(TcompressionControl& control) override;
    bool probePixel(TpixelSample& sample) override;

protected:
    Status preInit() override;
    Status postInit() override;
    Status postClose() override;

private:
    struct Settings {
        uint16_t threshold = kDefaultThreshold;  // samples above it are white
        uint16_t base = kDefaultThreshold;       // what a reset returns to
        int32_t channel = VN_NTSC_GRAY_CHANNEL;
        bool autoRequested = false;
        bool inverted = false;  // a later stage turns the image over
    };

    uint16_t asCallerSeesIt(uint16_t level) const;
    void announceThreshold(uint16_t threshold);
    void setChannel(int32_t channel);

    Trect countedArea() const;
    void countLines(int lines);
    void publishHistogram();

    Settings m_settings;
    PhotoTable<Settings> m_records;
    int32_t m_imageType = kImageColor;
    TimageTypeNotice m_notice;
    TstripBuf m_strip{m_inFormat};

    bool m_collect = false;   // publish the histogram after each complete pass
    bool m_rectAsIs = false;  // the stage sees the preview itself, not the scan behind it
    Trect m_counted;
    std::vector<uint32_t> m_histogram = std::vector<uint32_t>(kMaxSample + 1);
    int64_t m_pixelCount = 0;
    LevelCounts m_histogramBW{};
    int64_t m_publishedCount = 0;
};

}  // namespace dravix
