// Counts the red, green and blue histograms of the selection as the lines pass, and publishes them after a pass that
// has covered the whole image. Until then the bus answers with those of the last such pass.
#pragma once

#include <array>
#include <vector>

#include "pipeline/transform.h"
#include "stages/tone/selection_area.h"

namespace dravix {

// A histogram as it travels on the bus: one bin for every sixteen levels.
inline constexpr int kHistogramBins = 4096;
inline constexpr int kLevelsPerHistogramBin = (kMaxSample + 1) / kHistogramBins;
using LevelCounts = std::array<uint32_t, kHistogramBins>;

class ThistoTran : public TransformSW {
public:
    explicit ThistoTran(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

protected:
    Status preInit() override;
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;
    Status postClose() override;

private:
    struct Counts {
        std::vector<LevelCounts> channels = std::vector<LevelCounts>(kRgbChannels);
        int64_t pixels = 0;
    };

    void countLine(std::span<const uint16_t> line);

    Counts m_work;
    Counts m_published{.pixels = 1};  // safe to divide by before the first pass
    Trect m_counted = kWholeImage;
    int32_t m_select = 1;  // what kParamHistogramReady answers: the pixel count, or red, green or blue from 1 on
    bool m_histogramEnabled = true;
    bool m_inverted = false;  // a later stage turns the image over
};

}  // namespace dravix
