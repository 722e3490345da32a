#pragma once

#include <cstdint>

namespace dravix {

// A special area of the scanner's bed, in 1/300 inch. kParamBedRegions answers an array of kParamBedRegionCount.
struct TbedRegion {
    static constexpr uint32_t kMargin = 1 << 0;
    static constexpr uint32_t kPhotoWindow = 1 << 1;
    static constexpr uint32_t kMarkedA = 1 << 3;
    static constexpr uint32_t kMarkedB = 1 << 4;

    uint32_t flags = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
static_assert(sizeof(TbedRegion) == 20);

}  // namespace dravix
