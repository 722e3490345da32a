// The steps that slides and negatives share on the way from traced openings to an ordered list of frames.
#pragma once

#include "finder/film/frame_size.h"
#include "zoning/analysis.h"

namespace dravix::zoning {

using Frames = std::vector<TessaryRegion>;

// The objects of the mask as rectangles, those that overlap merged into one.
Frames traceCandidates(const TessaryAnalysis& analysis, Mask mask);

// How far the region's size is from a frame's, in tenths of a frame.
int32_t sizeError(const TessaryRegion& region, const FrameSize& size);

// Of two that overlap, keeps the one that is closer to a frame's size and touches fewer edges of the image.
void removeOverlapping(Frames& frames, const Box& page, const FrameSize& size);

// Removes those that are far from a frame's size, and those that show nothing but even light.
void removeNonPictures(Frames& frames, const Plane& gray, const FrameSize& size);

// The share of the region that is about as light as its mean or lighter; 0 unless that mean is nearly white.
double TessaryBlankFrameShare(const Plane& gray, const TessaryRegion& region);

// Row by row from the top, each from the left; column by column from the left, each from the top.
void TessarySortRegionsInReadingOrder(Frames& frames);
void TessarySortRegionsInColumnOrder(Frames& frames);

}  // namespace dravix::zoning
