// A raster of linear 16-bit colour that can be laid in the simulated scanner. Copies share their pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/numeric.h"
#include "simulated/scene/color.h"

namespace dravix::simulated {

struct Pixel {
    uint16_t red = 0, green = 0, blue = 0;

    friend bool operator==(const Pixel&, const Pixel&) = default;
};

constexpr Color toColor(Pixel pixel)
{
    return Color{float(pixel.red), float(pixel.green), float(pixel.blue)} * (1.0f / kMaxSample);
}

constexpr uint16_t toSample(float level) { return truncateTo<uint16_t>(level * kMaxSample + 0.5f); }

constexpr Pixel toPixel(Color color) { return {toSample(color.red), toSample(color.green), toSample(color.blue)}; }

class Picture {
public:
    using Painter = std::function<Pixel(int32_t x, int32_t y)>;

    // At least one pixel each way. The painter runs once, when the pixels are first wanted.
    Picture(int32_t width, int32_t height, double dpi, Painter painter);
    Picture(int32_t width, int32_t height, double xDpi, double yDpi, std::vector<Pixel> pixels);

    static Picture flat(Color color);

    // A TIFF or BMP file, taken as sRGB. Throws std::runtime_error when it cannot be read.
    static Picture load(const std::string& path);

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    double xDpi() const { return m_xDpi; }
    double yDpi() const { return m_yDpi; }

    // Row by row.
    std::span<const Pixel> pixels() const;

private:
    struct Raster;

    int32_t m_width, m_height;
    double m_xDpi, m_yDpi;
    std::shared_ptr<Raster> m_raster;
};

}  // namespace dravix::simulated
