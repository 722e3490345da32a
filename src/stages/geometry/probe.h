#pragma once

#include "pipeline/transform.h"

namespace dravix {

// Asks upstream for the pixel that the stage moves to the sample's position. The sample keeps that position.
inline bool probeUpstreamAt(Transform& stage, TpixelSample& sample, Tpoint source)
{
    TpixelSample moved = sample;
    moved.x = source.x;
    moved.y = source.y;
    const bool found = stage.Transform::probePixel(moved);
    sample.raw = moved.raw;
    sample.toned = moved.toned;
    return found;
}

}  // namespace dravix
