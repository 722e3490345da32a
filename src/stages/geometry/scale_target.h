// What the two scaling stages share: the size they aim at, and the attempt to have the device scan at that size.
#pragma once

#include <compare>
#include <cstdlib>

#include "pipeline/scan_control.h"
#include "pipeline/transform.h"
#include "stages/geometry/axis.h"

namespace dravix {

// Each scaler has its own, which follows the geometry stage's keys until the image model overrides it.
class TscaleTarget {
public:
    // The scaler's changed() must pass these keys on to follow().
    static void listenOn(cCollaborator& scaler);
    void follow(const cCollaborator& bus, ParamKey key);

    void beginPass() { m_deviceScales = m_handedOver = false; }
    Offer offerControl(const cCollaborator& bus, TscanControl& control, Axis axis);

    // Shrinks the target along `axis`, so that an image of this shape keeps it.
    void keepAspect(Axis axis, int32_t width, int32_t height, int32_t xResolution, int32_t yResolution);

    std::array<int32_t, 2> m_pixels{};
    int32_t m_resolution = 72;

private:
    bool handOver(const cCollaborator& bus, TgeomControl& geometry, Axis axis);
    int32_t neededResolution(int32_t pixels, int32_t extent) const;
    int32_t possibleResolution(const cCollaborator& bus, const TgeomControl& geometry, Axis axis, int32_t needed) const;

    int32_t m_imageType = kImageGrey;
    bool m_handedOver = false;    // the geometry control came by in this pass
    bool m_deviceScales = false;  // and left nothing to do here
};

// Compares the difference of two sizes with 1/72 inch, below which scaling is not worth the softening.
inline std::strong_ordering comparedToOnePoint(int32_t pixels, int32_t otherPixels, int32_t resolution)
{
    constexpr int kPointsPerInch = 72;
    return std::abs(int64_t{pixels} - otherPixels) * kPointsPerInch <=> resolution;
}

}  // namespace dravix
