// Renders a rectangle of a scene line by line. Each pixel is the mean of the light on its area, so a picture that is
// scanned upright at its own resolution comes back exactly.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "simulated/scene/scene.h"

namespace dravix::simulated {

struct Viewport {
    double left, top, width, height;  // in the scene's units
    int32_t pixels, lines;
};

class Renderer {
public:
    Renderer(const Scene& scene, const Viewport& viewport);
    ~Renderer();

    // Valid until the next call.
    std::span<const Color> renderLine(int32_t line);

private:
    class Layer;

    Color m_ground;
    std::vector<Layer> m_layers;
    std::vector<Color> m_line;
};

}  // namespace dravix::simulated
