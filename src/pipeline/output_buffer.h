#pragma once

#include "pipeline/transform.h"

namespace dravix {

// Stands in front of a file destination. It fills every request, so that a short answer means the end of the image,
// and asks upstream in blocks small enough to stay in the processor's cache. It never reads ahead.
class ToutpBuf : public TransformSW {
public:
    using TransformSW::TransformSW;

    Status pull(int& lines, TstripBuf& strip) override
    {
        return pullFully(lines, strip, std::max(kBlockBytes / std::max(m_inFormat.m_bytesPerLine, 1), kFewestLines));
    }

private:
    static constexpr int kBlockBytes = 32768;
    static constexpr int kFewestLines = 2;
};

}  // namespace dravix
