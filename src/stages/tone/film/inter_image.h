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
    const Tdensity& m_density = Tdensity::init();
    std::array<int32_t, 18> m_cross{};  // six for each channel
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
