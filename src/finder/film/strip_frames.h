// Cuts a strip of negatives into frames. The pixels as dense as a picture are counted along each row and each column,
// and the stretches of lines that have any are fitted to the sides of a frame.
#pragma once

#include "finder/film/frame_size.h"
#include "zoning/region.h"

namespace dravix::zoning {

// Repaints the strip's box in `cells`: foreground where both the row and the column belong to a frame. `pictureGreys`
// are those between the holder and clear film.
void TessaryPaintFrameCells(Mask& cells, const Plane& gray, const TessaryRegion& strip, Interval pictureGreys,
                            const FrameSize& size);

// The stretches of non-zero counts, in order: cut at their weakest entries until none can hold two frames, and trimmed
// to a frame's side unless the counts show that the picture goes on.
std::vector<Interval> TessaryFitFrameRuns(std::span<const int32_t> counts, const FrameSize& size);

}  // namespace dravix::zoning
