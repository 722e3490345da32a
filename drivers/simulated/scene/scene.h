// What lies in front of the simulated sensor: pictures, at any angle, on a plain ground. Lengths are in 1/300 inch.
#pragma once

#include <cstdint>
#include <vector>

#include "simulated/scene/picture.h"

namespace dravix::simulated {

inline constexpr int32_t kUnitsPerInch = 300;

constexpr double inches(double length) { return length * kUnitsPerInch; }

struct Placement {
    Picture picture;
    double centreX, centreY;
    double width, height;  // the picture is stretched to these
    double tilt = 0;       // degrees; positive makes the top edge rise to the right
};

struct Scene {
    int32_t width = 0, height = 0;
    Color ground;                   // also what is seen beyond the edges
    std::vector<Placement> things;  // later ones lie on top

    // A scene of the picture's size, on the ground of the bare bed that the picture's border shows.
    static Scene of(const Picture& picture);

    // At the size that its resolution gives it.
    Scene& lay(const Picture& picture, double centreX, double centreY, double tilt = 0);
    Scene& fill(Color color, double left, double top, double right, double bottom);
};

}  // namespace dravix::simulated
