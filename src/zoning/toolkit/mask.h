// Masks, which say of each pixel whether it belongs to an object, and the operations that paint and close them.
#pragma once

#include "zoning/toolkit/plane.h"

namespace dravix::zoning {

inline constexpr uint8_t kBackground = 0;
inline constexpr uint8_t kForeground = 1;  // ink, and what smearing joined to it
inline constexpr uint8_t kEnclosed = 2;    // background that a region encloses

// A plane of the three codes above; a new one is all background.
using Mask = Plane;

// Foreground where the plane's value passes the test.
template <typename Test>
Mask maskWhere(const Plane& plane, Test passes)
{
    Mask mask(plane.box());
    std::ranges::transform(plane.pixels(), mask.pixels().begin(),
                           [&](uint8_t value) { return passes(value) ? kForeground : kBackground; });
    return mask;
}

// Gives the code to the pixels that hold `stencilCode` in the stencil, which is as large as the mask.
void paintThrough(Mask& mask, const Mask& stencil, uint8_t stencilCode, uint8_t code);

inline void intersect(Mask& mask, const Mask& other) { paintThrough(mask, other, kBackground, kBackground); }
inline void subtract(Mask& mask, const Mask& other) { paintThrough(mask, other, kForeground, kBackground); }
inline void unite(Mask& mask, const Mask& other) { paintThrough(mask, other, kForeground, kForeground); }

// In reading order.
std::vector<Point> foregroundPixels(const Mask& mask);

// Paints the part of the table that lies in the mask.
void TessaryPaintRegionRuns(Mask& mask, const RunTable& runs, uint8_t code);

inline void TessaryEraseRuns(Mask& mask, const RunTable& runs) { TessaryPaintRegionRuns(mask, runs, kBackground); }

// The table must lie in the mask.
int32_t TessaryCountForegroundInRuns(const Mask& mask, const RunTable& runs);

// A window that is background outside the table. The table's pixels hold `inkCode` where `ink` is foreground and
// `paperCode` elsewhere. The table must lie in the window and in `ink`.
Mask cutOut(const Mask& ink, const RunTable& runs, const Box& window, uint8_t inkCode, uint8_t paperCode);

// Joins neighbouring objects: along the rows and then down the columns, a gap of at most that length that follows
// foreground becomes foreground, even when it runs on to the edge of the mask.
void TessarySmear(Mask& mask, int32_t lengthX, int32_t lengthY);

// The same for gaps with foreground at both ends only.
void TessarySmearInterior(Mask& mask, int32_t lengthX, int32_t lengthY);

// Gives the code to the background between the first and the last other pixel of each row, and then of each column.
void TessaryFillEnclosedBackground(Mask& mask, uint8_t code);

}  // namespace dravix::zoning
