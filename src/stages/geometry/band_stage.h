// What the stages that change the size of an image share.
#pragma once

#include <algorithm>

#include "pipeline/transform.h"

namespace dravix {

// Pixels in each direction; a smaller image is refused with kProgrammerError.
inline constexpr int32_t kMinImageExtent = 3;

inline bool isTooSmall(const TimageFormat& format)
{
    return format.m_width < kMinImageExtent || format.m_height < kMinImageExtent;
}

// How many lines to pull at a time: enough to make a pull cheap, few enough to stay in the processor's cache.
inline int linesPerBand(const TimageFormat& format)
{
    constexpr int kBandBytes = 256 * 1024;
    return std::max(1, kBandBytes / std::max(1, format.m_bytesPerLine));
}

// Makes each output line from one input line of another width, holding no more than a band of them.
class TbandStage : public TransformSW {
public:
    using TransformSW::TransformSW;

    Status pull(int& lines, TstripBuf& strip) override;

protected:
    // Writes line `out` of the strip from line `y` of the band.
    virtual void convertLine(const TstripBuf& band, int y, const TstripBuf& strip, int out) = 0;
    // Pulls at most `lines` lines, and no more than a band, from upstream.
    virtual Status readBand(int& lines);

    // A derived stage decides m_bypass and its output format first, and calls this last.
    Status postInit() override;
    Status postClose() override;

private:
    TstripBuf m_strip{m_inFormat};
};

}  // namespace dravix
