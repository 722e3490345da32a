/*
 * Holds the raster behind a pointer that copies of a picture share, and paints it under a lock on
 * first demand.
 */
#include "simulated/scene/picture.h"

#include <mutex>

namespace dravix::simulated {

struct Picture::Raster {
    Painter painter;
    std::mutex painting;
    std::vector<Pixel> pixels;
};

Picture::Picture(int32_t width, int32_t height, double dpi, Painter painter) : Picture(width, height, dpi, dpi, {})
{
    m_raster->painter = std::move(painter);
}

Picture::Picture(int32_t width, int32_t height, double xDpi, double yDpi, std::vector<Pixel> pixels)
    : m_width(width), m_height(height), m_xDpi(xDpi), m_yDpi(yDpi), m_raster(std::make_shared<Raster>())
{
    m_raster->pixels = std::move(pixels);
}

Picture Picture::flat(Color color) { return {1, 1, 1, 1, {toPixel(color)}}; }

std::span<const Pixel> Picture::pixels() const
{
    const std::lock_guard lock(m_raster->painting);
    // Empty stands for not yet painted. The raster is filled aside and moved in whole, so a
    // painter that throws leaves it empty and the next call starts again.
    if (m_raster->pixels.empty()) {
        std::vector<Pixel> pixels;
        pixels.reserve(size_t(m_width) * m_height);
        for (int32_t y = 0; y < m_height; ++y) {
            for (int32_t x = 0; x < m_width; ++x)
                pixels.push_back(m_raster->painter(x, y));
        }
        m_raster->pixels = std::move(pixels);
    }
    // The span outlives the lock: once filled, the vector is not changed again.
    return m_raster->pixels;
}

}  // namespace dravix::simulated
