// Finds the rectangle of the dark object under a point of a preview, and judges whether it carries lines of text.
// The preview is 8-bit grey or RGB, and its format has the true dots per inch. Only the results outlast a call.
#pragma once

#include <span>

#include "pipeline/image_format.h"

namespace dravix {

class TautoSelectEngine {
public:
    // False, with the results as they were, for an empty or overlong image. Other pixel types give the whole image.
    bool detect(const TimageFormat& format, std::span<const uint8_t> pixels, Tpoint seed);

    // Takes the rectangle as given, as far as it is within the image. False for an empty image or another pixel type.
    bool detectAround(Trect area, const TimageFormat& format, std::span<const uint8_t> pixels);

    // The bottom and right edges are outside.
    const Trect& getRect() const { return m_rect; }
    bool foundText() const { return m_foundText; }

private:
    Trect m_rect;
    bool m_foundText = false;
};

}  // namespace dravix
