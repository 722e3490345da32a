// Finds the frames of negative strips: the film in the holder's openings is cut into frames, which are then held
// against the pitch of the film and against each other.
#pragma once

#include "finder/film/candidates.h"

namespace dravix::zoning {

Frames findNegativeFrames(TessaryAnalysis& analysis, const FrameSize& size);

// The grey from which on a pixel is the bare lamp or clear film rather than a picture.
int32_t lightCutOf(const Histogram& smoothed, int32_t darkThreshold, const FrameSize& size);

// Removes the frame that lies far from all others if it is featureless, as a window of the holder is.
void removeIsolatedFrame(Frames& frames, const Plane& gray, int32_t darkThreshold, const FrameSize& size);

// A frame that falls short along x or y takes on the extent of the frames of about full size that it is in line with.
void TessaryJoinFramePieces(const TessaryAnalysis& analysis, Frames& frames);

}  // namespace dravix::zoning
