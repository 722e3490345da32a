// The levels at which a positive's tone curves are pinned, and their conversions to and from the user's settings.
#pragma once

#include <cstdint>

#include "analysis/exposure/hue.h"

namespace dravix {

inline constexpr int kNeutralMidpoint = 32768;

// One end of a tone curve: the input level that is mapped to the end of the output range, and where that end lies.
// An adjustment either clips the input or narrows the output, never both.
struct CurveEnd {
    int input = 0;
    int output = 0;
};

CurveEnd pointsFromHighlightAdjust(int highlight);
int highlightFromWhitePoint(int whitePoint);
int highlightFromOutputWhite(int outputWhite);

// The black point reaches 1 / shadowScale of the range at most, and the output black twice that.
CurveEnd pointsFromShadowAdjust(int shadow, int shadowScale);
int shadowFromBlackPoint(int blackPoint, int shadowScale);
int shadowFromOutputBlack(int outputBlack, int shadowScale);

// The white points, midpoints or black points of the channels under a hue, and back. `scale` is how far a hue of
// length 1 moves them.
PerChannel<int> pointsFromHue(HueRange range, Hue hue, double scale);
Hue hueFromPoints(HueRange range, const PerChannel<int>& points, double scale);

}  // namespace dravix
