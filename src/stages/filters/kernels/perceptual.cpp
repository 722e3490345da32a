/*
 * Holds a gamma curve and its inverse in one function-local static, so both accessors hand out
 * references to the same matching pair.
 */
#include "stages/filters/kernels/perceptual.h"

namespace dravix {
namespace {

constexpr double kGamma = 2.2;
constexpr double kMaxSlope = 4.0;

struct Maps {
    Maps()
    {
        encode.setGammaWithToe(kGamma, kMaxSlope);
        // The inverse is derived from encode, which must therefore be set first.
        decode.invert(encode);
    }

    Ttonemap encode;
    Ttonemap decode;
};

const Maps& maps()
{
    static const Maps instance;
    return instance;
}

}  // namespace

const Ttonemap& toPerceptual() { return maps().encode; }
const Ttonemap& fromPerceptual() { return maps().decode; }

}  // namespace dravix
