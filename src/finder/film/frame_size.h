// The size of a frame of 35 mm film in the pixels of a preview.
#pragma once

#include "zoning/round.h"

namespace dravix::zoning {

inline constexpr double TESSARY_FRAME_LONG_IN = 1.3779527559055118;  // 35 mm
inline constexpr double TESSARY_FRAME_SHORT_IN = 0.918635157480315;  // 23.33 mm
inline constexpr double TESSARY_FRAME_MID_IN = 1.1482939566929133;   // halfway between them

struct FrameSize {
    constexpr explicit FrameSize(int32_t dpi)
        : longSide(TessaryRound(dpi * TESSARY_FRAME_LONG_IN)),
          shortSide(TessaryRound(dpi * TESSARY_FRAME_SHORT_IN)),
          midSide(TessaryRound(dpi * TESSARY_FRAME_MID_IN))
    {
    }

    constexpr double area() const { return static_cast<double>(longSide) * shortSide; }

    // Anything smaller than a sixth of a frame is not even a piece of one.
    constexpr int32_t smallestPiece() const { return TessaryRound(area() * (1.0 / 6)); }

    int32_t longSide;
    int32_t shortSide;
    int32_t midSide;  // shorter sides are taken for short ones, longer sides for long ones
};

}  // namespace dravix::zoning
