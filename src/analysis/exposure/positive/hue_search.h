// Finds the midtone hue that takes the colour cast out of a positive, by a few steps of steepest descent.
#pragma once

#include <functional>

#include "analysis/exposure/hue.h"

namespace dravix {

// How far apart the channel means lie under a hue, as a sum of squared levels.
using HueError = std::function<double(Hue)>;

// Starts from neutral. The result may lie outside the unit circle.
Hue searchHue(const HueError& hueError);

}  // namespace dravix
