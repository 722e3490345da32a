// Things to scan, all drawn by code. Each picture is painted once in a process, when it is first scanned.
#pragma once

#include <vector>

#include "simulated/scene/scene.h"

namespace dravix::simulated {

inline constexpr Color kLidColor = Color::grey(0.86f);

Picture lakePhoto();       // 6 x 4 inches
Picture balloonPhoto();    // 3.5 x 5
Picture sunflowerPhoto();  // 3 x 4

// The picture as colour negative film holds it, on an orange base.
Picture negativeOf(const Picture& positive);

// The three photos, tilted, under the lid.
Scene sampleBed();

// Four mounted slides, and two strips of three negatives, in holders of the same size.
Scene sampleSlides();
Scene sampleNegatives();

// A letter page of make-believe text, with as many squares in its heading as its number.
Scene samplePage(int number);

}  // namespace dravix::simulated
