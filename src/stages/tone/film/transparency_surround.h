// Tones a slide in density space: takes the film base's own density away, then moves the lightest channel along a
// curve and the other two with it, so that the pixel keeps its colour.
#pragma once

#include <array>
#include <span>

#include "pipeline/tonemap.h"
#include "stages/tone/film/density.h"

namespace dravix {

class TtransparencySurround {
public:
    // The levels at which clear film scans. Those above the greatest sample darken the picture; those below 1 count
    // as 1.
    void setFilmBase(int32_t red, int32_t green, int32_t blue);

    // Corrects colour pixels in place. The curve, of full size, maps density codes to density codes.
    void applyPixels(const Ttonemap& curve, std::span<uint16_t> samples) const;

private:
    const Tdensity& m_density = Tdensity::init();
    std::array<int32_t, 3> m_filmBase = {kMaxSample, kMaxSample, kMaxSample};  // density codes
};

}  // namespace dravix
