// Finds the exposure of a negative, as the density by which its print curves are shifted. It steps that density until
// the positive's mean is that of a normal print, and then until the clipping at its two ends is in balance.
#pragma once

#include <functional>

namespace dravix {

inline constexpr double kNormalExposureDensity = 0.35;

// What the positive looks like under one exposure.
struct Measurement {
    double meanLevel = 0;      // 0 to 1
    double brightPercent = 0;  // of the pixels: those that are nearly white, and those that are nearly black
    double darkPercent = 0;
};

using Measure = std::function<Measurement(double density)>;

// Both return the density, after a bounded number of steps. A search that uses them up is undone, but for the
// balancing of a colour negative's clipping, which stays where it has got to.
double solveColorExposure(const Measure& measure);
// `remeasure` leaves the contrast as it is, where `measure` suits it to the density.
double solveMonochromeExposure(const Measure& measure, const Measure& remeasure);

}  // namespace dravix
