// A byte a pixel over the page, or over a window of it. Either way it is addressed in page coordinates, so regions are
// painted into a window and traced out of it without being moved.
#pragma once

#include <span>
#include <vector>

#include "zoning/toolkit/run_table.h"

namespace dravix::zoning {

class Plane {
public:
    Plane() = default;
    explicit Plane(const Box& box, uint8_t value = 0) : m_box(box), m_pixels(static_cast<size_t>(box.area()), value) {}

    const Box& box() const { return m_box; }
    int32_t width() const { return m_box.width(); }
    int32_t height() const { return m_box.height(); }
    bool empty() const { return m_pixels.empty(); }

    uint8_t& at(int32_t x, int32_t y) { return m_pixels[offsetOf(x, y)]; }
    uint8_t at(int32_t x, int32_t y) const { return m_pixels[offsetOf(x, y)]; }

    // Row after row, without padding.
    std::span<uint8_t> pixels() { return m_pixels; }
    std::span<const uint8_t> pixels() const { return m_pixels; }

    // The run must lie in the plane.
    std::span<uint8_t> pixels(const Run& run) { return pixels().subspan(offsetOf(run.begin, run.y), run.length()); }
    std::span<const uint8_t> pixels(const Run& run) const
    {
        return pixels().subspan(offsetOf(run.begin, run.y), run.length());
    }

    // Starts at the plane's left edge.
    std::span<uint8_t> row(int32_t y) { return pixels({y, m_box.xmin, m_box.xmax}); }
    std::span<const uint8_t> row(int32_t y) const { return pixels({y, m_box.xmin, m_box.xmax}); }

private:
    size_t offsetOf(int32_t x, int32_t y) const
    {
        return static_cast<size_t>(y - m_box.ymin) * width() + (x - m_box.xmin);
    }

    Box m_box;
    std::vector<uint8_t> m_pixels;
};

}  // namespace dravix::zoning
