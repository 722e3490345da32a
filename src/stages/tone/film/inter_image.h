// Corrects the crosstalk between the dye layers of a colour negative. Each channel's density is moved by its
// differences to the other two, and the colours that result are mixed by a matrix.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "pipeline/transform.h"
#include "stages/tone/film/density.h"
#include "stages/tone/matrix/matrix_kernel.h"

namespace dravix {

// The correction itself.
class TinterImage {
public:
    // Takes the scanner's coefficients as they are now. Without any, nothing is corrected or mixed.
    explicit TinterImage(const cCollaborator& bus);

    void correctPixels(std::span<uint16_t> samples) const;

private:
    // What a difference in density weighs when the channel is the denser, and when it is not.
    struct Slopes {
        int32_t denser = 0;
        int32_t thinner = 0;

        int64_t correction(int difference) const;
    };
    // Against the first of the other two channels, against the second, and against both together.
    using Crosstalk = std::array<Slopes, 3>;

    uint16_t corrected(const Crosstalk& crosstalk, int own, int first, int second) const;

    const Tdensity& m_density = Tdensity::init();
    std::array<Crosstalk, 3> m_cross;
    TfixedMatrix m_mix = {kCoefficientOne, 0, 0, 0, kCoefficientOne, 0, 0, 0, kCoefficientOne};
};

// The stage that applies it to colour lines, with the coefficients that the bus held at its first pass.
class TpaperInterImage : public TransformSW {
public:
    using TransformSW::TransformSW;

    bool probePixel(TpixelSample& sample) override;

protected:
    Status preInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

private:
    std::optional<TinterImage> m_corrector;
};

}  // namespace dravix
