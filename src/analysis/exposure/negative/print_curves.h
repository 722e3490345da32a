// The characteristic curves by which a negative is printed: the density of the positive at even steps of the
// negative's density, from bare film on. Each point has a hard, a normal and a soft value.
#pragma once

#include "pipeline/tonemap.h"

namespace dravix {

// The highlight adjustment bends the curve from this point on, and the shadow adjustment before it.
inline constexpr int kFirstHighlightPoint = 15;

// The negative's density from one point to the next, unless the device knows better.
inline constexpr double kColorFilmDensityStep = 0.069;
inline constexpr double kMonochromeFilmDensityStep = 0.095;

// clang-format off
inline constexpr TphotoTonemap::DensityPoint kColorFilmCurve[] = {
    {3.33, 3.33, 2.38}, {3.33, 3.12, 2.24}, {3.33, 2.95, 2.15},
    {3.33, 2.78, 2.04}, {3.33, 2.60, 1.93}, {3.33, 2.43, 1.81},
    {3.33, 2.26, 1.70}, {3.33, 2.08, 1.59}, {3.33, 1.91, 1.48},
    {3.33, 1.74, 1.36}, {3.33, 1.56, 1.25}, {3.33, 1.39, 1.14},
    {3.33, 1.21, 1.03}, {2.00, 1.04, 0.91}, {1.50, 0.87, 0.80},
    {0.69, 0.69, 0.69}, {0.43, 0.54, 0.60}, {0.18, 0.38, 0.51},
    {0.00, 0.27, 0.41}, {0.00, 0.17, 0.32}, {0.00, 0.12, 0.25},
    {0.00, 0.09, 0.22}, {0.00, 0.06, 0.16}, {0.00, 0.03, 0.12},
    {0.00, 0.00, 0.08}, {0.00, 0.00, 0.04}, {0.00, 0.00, 0.00},
};

inline constexpr TphotoTonemap::DensityPoint kMonochromeFilmCurve[] = {
    {6.34, 2.86, 2.24}, {5.94, 2.72, 2.13}, {5.54, 2.58, 2.02},
    {5.14, 2.44, 1.91}, {4.74, 2.30, 1.80}, {4.34, 2.16, 1.69},
    {3.94, 2.02, 1.58}, {3.54, 1.88, 1.47}, {3.14, 1.74, 1.36},
    {2.74, 1.60, 1.25}, {2.34, 1.46, 1.14}, {1.94, 1.30, 1.04},
    {1.54, 1.14, 0.94}, {1.14, 0.94, 0.84}, {0.74, 0.74, 0.74},
    {0.34, 0.56, 0.64}, {0.04, 0.38, 0.54}, {0.00, 0.24, 0.44},
    {0.00, 0.17, 0.34}, {0.00, 0.10, 0.29}, {0.00, 0.05, 0.24},
    {0.00, 0.03, 0.19}, {0.00, 0.00, 0.13}, {0.00, 0.00, 0.09},
    {0.00, 0.00, 0.06}, {0.00, 0.00, 0.03}, {0.00, 0.00, 0.00},
};
// clang-format on

}  // namespace dravix
