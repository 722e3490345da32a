// Letter beds at 300 dpi, composed as one picture the way a photographed or scanned bed comes: bare bed of one colour
// under sensor noise, and prints laid on it, level or turned, each stretched to its own size.
#pragma once

#include <array>
#include <vector>

#include "simulated/scene/picture.h"

namespace dravix::test {

inline constexpr int32_t kLetterWidth = 2550, kLetterHeight = 3300;
inline constexpr int32_t kBareGrey = 245;  // sRGB; 244.7 at gamma 2.2

using Srgb = std::array<double, 3>;

enum class Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

struct Print {
    simulated::Picture picture;
    int32_t width, height;  // bed pixels; the picture is stretched to them
    Corner corner;
    int32_t across = 0, down = 0;  // bed pixels between the print's box and the sides that meet in its corner
    double turn = 0;               // degrees, clockwise as the bed is seen
};

// Bed pixels, right and bottom exclusive.
struct BedBox {
    int32_t left, top, right, bottom;
};

// The upright box around the print where it lies, `inset` pixels further in from both sides of its corner. A turned
// print's outline lies within half a pixel of it.
BedBox boxOf(const Print& print, int32_t inset = 0);

// A scanner's usual sensor noise: the standard deviation of a sample, in 8-bit sRGB levels.
inline constexpr double kSensorNoise = 2;

// Bare bed whose samples carry sensor noise of `noise` levels, nearly Gaussian, the prints on it `inset` pixels in from
// their corners.
simulated::Picture letterBed(const std::vector<Print>& prints, int32_t inset = 0,
                             Srgb bareColour = {kBareGrey, kBareGrey, kBareGrey}, double noise = kSensorNoise);

// A photo taken at night, 4 x 5 inches at 100 dpi: a moon and stars in a dark blue sky over a black skyline with lit
// windows, under faint grain. The sky and the skyline's black run along its edges, alike in every variant; the variant
// moves the moon, the buildings and the windows.
simulated::Picture nightPhoto(int32_t variant);

// Light from 8-bit sRGB levels, which need not be whole.
simulated::Color srgbColor(double red, double green, double blue);

}  // namespace dravix::test
