// Frames follow each other on a strip at a steady pitch. That tells where a frame begins and ends even when a part of
// its picture is as clear as the film around it.
#pragma once

#include "finder/film/candidates.h"

namespace dravix::zoning {

// Moves the top and bottom of each frame of an upright strip onto its place, if they are off it. Strips without a clear
// pitch stay as they are.
void TessaryRegularizeFrameGrid(const TessaryAnalysis& analysis, Frames& frames, const FrameSize& size);

}  // namespace dravix::zoning
