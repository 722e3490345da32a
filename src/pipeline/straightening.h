// When the image cache, the selection map and the small-angle rotation straighten an image.
#pragma once

#include "bus/collaborator.h"

namespace dravix {

inline constexpr double kLeastSkewDegrees = 0.005;  // less is not worth a turn
inline constexpr int32_t kMaxTurnDpi = 1200;        // a finer image is left as it lies

// Skew angles count only while one of the two automatic switches is on.
inline bool isStraighteningOn(const cCollaborator& bus)
{
    return bus.getParamBool(kParamAutoStraightenEnabled) || bus.getParamBool(kParamAutoDeskewEnabled);
}

// Whether the automatic crop cuts the scanned page down. One that holds a list of photos stays whole, since each photo
// is cut from it on its own.
inline bool cropsWholePage(const cCollaborator& bus)
{
    return bus.getParamBool(kParamAutoCropEnabled) &&
           !(bus.getParamBool(kParamMultiPhotoEnabled) && bus.getParam(kParamNumberOfPhotos) > 0);
}

}  // namespace dravix
