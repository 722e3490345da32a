// Finds the windows of slide mounts: the light inside the dark mounts, each patch completed to the size of a frame.
#pragma once

#include "finder/film/candidates.h"

namespace dravix::zoning {

Frames findSlideWindows(TessaryAnalysis& analysis, const FrameSize& size);

}  // namespace dravix::zoning
