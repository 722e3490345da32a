/*
 * Lays the pictures of a scene as layers over its ground colour, one line at a time. Each
 * placement becomes two linear maps from scan position to picture position. Painting clips the
 * line to the picture, then averages a few taps per pixel, each blended over what lies beneath.
 * The layers paint into one line buffer in the scene's order, so later things cover earlier ones.
 */
#include "simulated/scene/renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dravix::simulated {
namespace {

// Bounds the work for one pixel, however coarse the scan.
constexpr int kMaxTapsPerAxis = 16;

// Keeps rounding noise in a whole ratio of resolutions from costing another tap.
constexpr double kRatioTolerance = 1e-6;

// One axis of a picture, as the scan sees it. Positions are in the picture's pixels.
struct Axis {
    double origin;             // of the scan's top left corner
    double perPixel, perLine;  // steps
    int32_t size;

    double at(double x, double y) const { return origin + x * perPixel + y * perLine; }

    // How much of the axis one scanned pixel spans.
    double footprint() const { return std::hypot(perPixel, perLine); }

    // Narrows [first, end) to the pixels of a line that may touch the picture.
    void clip(double y, double& first, double& end) const
    {
        // Coverage fades to zero at most half a footprint beyond an edge, so a margin of one
        // footprint loses nothing.
        const double margin = footprint();
        const double start = at(0, y);
        // The position hardly moves along the line, so dividing by the step would blow up: the
        // line is kept or dropped as a whole.
        if (std::abs(perPixel) < kRatioTolerance * margin) {
            if (start < -2 * margin || start > size + 2 * margin)
                end = first;
            return;
        }
        // The step may be negative when the picture is turned, so the two crossings are put in
        // order; the extra pixel each way makes up for the truncation in paint.
        const double enters = (-margin - start) / perPixel, leaves = (size + margin - start) / perPixel;
        first = std::max(first, std::min(enters, leaves) - 1);
        end = std::min(end, std::max(enters, leaves) + 1);
    }
};

// A step of 2.5 picture pixels takes 3 taps, 0.5 takes 1, and 40 is held to 16.
int tapsFor(double step) { return std::clamp(truncateTo(std::ceil(step - kRatioTolerance)), 1, kMaxTapsPerAxis); }

// The two pixels around a position, and the share of the second.
struct Neighbours {
    int32_t first, second;
    float share;

    Neighbours(double position, int32_t size)
    {
        // Pixel centres lie at halves: position 3.5 gives first 3 with share 0, the pixel itself.
        // Past an end the clamp repeats the edge pixel.
        const double centred = std::clamp(position - 0.5, 0.0, size - 1.0);
        first = static_cast<int32_t>(centred);
        second = std::min(first + 1, size - 1);
        share = static_cast<float>(centred - first);
    }
};

}  // namespace

class Renderer::Layer {
public:
    Layer(const Placement& thing, const Viewport& viewport) : m_picture(thing.picture)
    {
        const double angle = thing.tilt * std::numbers::pi / 180;
        const auto axis = [&](double alongX, double alongY, int32_t size, double length) {
            const double scale = size / length;
            // Turns the offset from the picture's centre into the picture's own axis; adding half
            // the size below moves the origin to its corner.
            const double offset = (viewport.left - thing.centreX) * alongX + (viewport.top - thing.centreY) * alongY;
            return Axis{offset * scale + size / 2.0, viewport.width / viewport.pixels * alongX * scale,
                        viewport.height / viewport.lines * alongY * scale, size};
        };
        m_across = axis(std::cos(angle), -std::sin(angle), m_picture.width(), thing.width);
        m_down = axis(std::sin(angle), std::cos(angle), m_picture.height(), thing.height);
        // With 600 picture pixels over 2000 units and 10 units to a scan pixel, the upright step
        // is 3, so 3 taps.
        m_xTaps = tapsFor(std::hypot(m_across.perPixel, m_down.perPixel));
        m_yTaps = tapsFor(std::hypot(m_across.perLine, m_down.perLine));
        m_acrossSharpness = m_xTaps / m_across.footprint();
        m_downSharpness = m_yTaps / m_down.footprint();
    }

    void paint(int32_t line, std::span<Color> colors) const
    {
        double first = 0, end = static_cast<double>(colors.size());
        m_across.clip(line + 0.5, first, end);
        m_down.clip(line + 0.5, first, end);
        if (first >= end)
            return;
        // Asked for only after clipping, so a picture that no line reaches is not painted.
        const std::span pixels = m_picture.pixels();
        for (int32_t x = truncateTo(first), stop = truncateTo(end); x < stop; ++x)
            colors[x] = paintPixel(pixels, x, line, colors[x]);
    }

private:
    Color paintPixel(std::span<const Pixel> pixels, int32_t x, int32_t line, Color beneath) const
    {
        const double tapWidth = 1.0 / m_xTaps, tapHeight = 1.0 / m_yTaps;
        Color sum;
        for (int row = 0; row < m_yTaps; ++row) {
            for (int column = 0; column < m_xTaps; ++column) {
                const double tapX = x + (column + 0.5) * tapWidth, tapY = line + (row + 0.5) * tapHeight;
                const double across = m_across.at(tapX, tapY), down = m_down.at(tapX, tapY);
                const float covered =
                    coverage(across, m_across.size, m_acrossSharpness) * coverage(down, m_down.size, m_downSharpness);
                sum = sum + mix(beneath, interpolate(pixels, across, down), covered);
            }
        }
        return sum * static_cast<float>(tapWidth * tapHeight);
    }

    // The share of a tap that lies between the picture's two edges on one axis.
    static float coverage(double position, int32_t size, double sharpness)
    {
        // At sharpness 1, a tap at position 0 is half covered, at 0.5 wholly and at -0.5 not at
        // all.
        return static_cast<float>(std::clamp(std::min(position, size - position) * sharpness + 0.5, 0.0, 1.0));
    }

    Color interpolate(std::span<const Pixel> pixels, double across, double down) const
    {
        const Neighbours columns(across, m_across.size), rows(down, m_down.size);
        const auto alongRow = [&](int32_t y) {
            const Pixel* row = &pixels[size_t(y) * m_across.size];
            return mix(toColor(row[columns.first]), toColor(row[columns.second]), columns.share);
        };
        return mix(alongRow(rows.first), alongRow(rows.second), rows.share);
    }

    Picture m_picture;
    Axis m_across, m_down;
    int m_xTaps, m_yTaps;
    double m_acrossSharpness, m_downSharpness;  // taps per picture pixel
};

Renderer::Renderer(const Scene& scene, const Viewport& viewport) : m_ground(scene.ground), m_line(viewport.pixels)
{
    for (const Placement& thing : scene.things) {
        // Both sizes are divisors in the layer's scale, so a thing without area is left out.
        if (thing.width > 0 && thing.height > 0)
            m_layers.emplace_back(thing, viewport);
    }
}

// Defined where Layer is complete, which destroying the vector requires.
Renderer::~Renderer() = default;

std::span<const Color> Renderer::renderLine(int32_t line)
{
    // Layers blend into the buffer in place, so the previous call's colours must go first.
    std::ranges::fill(m_line, m_ground);
    for (const Layer& layer : m_layers)
        layer.paint(line, m_line);
    return m_line;
}

}  // namespace dravix::simulated
