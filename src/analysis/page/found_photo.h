#pragma once

#include <vector>

#include "bus/rect.h"

namespace dravix {

// A photo, a film frame or a page: the upright box around it, and how it is turned in there.
struct FoundPhoto {
    Trect rect;       // in working pixels as a finder reports it, in 1/300 inch once converted
    double skew = 0;  // degrees, positive when the top edge rises to the right

    bool operator==(const FoundPhoto&) const = default;
};

using PhotoList = std::vector<FoundPhoto>;

// What kParamAutoCropScanType says lies on the glass. Other values than these two mean a document.
inline constexpr int32_t kScanTypePhoto = 0;
inline constexpr int32_t kScanTypeMixed = 2;

inline constexpr double kSkewPi = 3.14159265359;
constexpr double skewInDegrees(double radians) { return radians * 180.0 / kSkewPi; }

}  // namespace dravix
