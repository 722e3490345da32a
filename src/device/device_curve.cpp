/*
 * Builds a gamma curve with a toe at the first call and returns that same object ever after.
 */
#include "device/device_curve.h"

#include "pipeline/input_converter.h"

namespace dravix {

const Ttonemap& deviceGammaCurve()
{
    static const Ttonemap curve = [] {
        Ttonemap gamma;
        gamma.setGammaWithToe(Tconv12::kDeviceGamma, Tconv12::kDeviceMaxSlope);
        return gamma;
    }();
    return curve;
}

}  // namespace dravix
