// Completes the window of a slide mount. Where a picture is as dark as its mount only a part of the window is traced,
// so the window is sought around that part as the brightest stretch of a frame's length, along x and along y.
#pragma once

#include "finder/film/frame_size.h"
#include "zoning/toolkit/histogram.h"

namespace dravix::zoning {

struct MountWindow {
    Box box;
    double score = 0;  // how much the window stands out from its surroundings; always above 0
};

// `seen` is the box of the traced part. The window lies in the plane and is not empty.
MountWindow fitMountWindow(const Plane& gray, const Box& seen, const FrameSize& size);

// The first stretch of that length with the largest sum; the whole profile when it is no longer than that.
Interval TessaryBrightestStretch(std::span<const int32_t> profile, int32_t length);

// Moves each end of the stretch onto a sharp edge nearby. An end that moves far takes the other one along.
Interval TessaryRefineStretchEdges(std::span<const int32_t> profile, Interval stretch);

// The mean of what the stretch adds to `seen` (of `seen` itself when it adds nothing) over the mean of the rest of the
// profile; 0 when either has no light.
double TessaryStretchContrast(std::span<const int32_t> profile, Interval stretch, Interval seen);

}  // namespace dravix::zoning
