#include "pipeline/cache/straighten.h"

#include <cmath>

namespace dravix {
namespace {

constexpr double kRadiansPerDegree = 0.017453292519944444;

struct Turn {
    explicit Turn(double degrees)
        : cosine(std::cos(degrees * kRadiansPerDegree)), sine(std::sin(degrees * kRadiansPerDegree))
    {
    }

    double cosine;
    double sine;
};

// The area being turned, within the lines of its image.
struct Source {
    const uint16_t* corner;
    size_t stride;  // samples
    int width;
    int height;
};

// `fromCentreY` is the distance of the line from the middle of the result.
template <int kChannels>
void turnLine(std::span<uint16_t> line, double fromCentreY, const Source& source, const Turn& turn)
{
    const auto width = static_cast<int>(line.size() / kChannels);
    for (int column = 0; column < width; ++column) {
        const double fromCentreX = column - width / 2.0;
        const double x = fromCentreX * turn.cosine + fromCentreY * turn.sine + source.width / 2.0;
        const double y = fromCentreY * turn.cosine - fromCentreX * turn.sine + source.height / 2.0;
        uint16_t* out = &line[column * kChannels];
        if (!(x >= 0 && y >= 0 && x < source.width - 1 && y < source.height - 1)) {
            std::fill_n(out, kChannels, kMaxSample);
            continue;
        }

        const int left = truncateTo(x);
        const int top = truncateTo(y);
        const uint16_t* upper = source.corner + top * source.stride + left * kChannels;
        const uint16_t* lower = upper + source.stride;
        for (int channel = 0; channel < kChannels; ++channel) {
            const double above = upper[channel] + (upper[channel + kChannels] - upper[channel]) * (x - left);
            const double below = lower[channel] + (lower[channel + kChannels] - lower[channel]) * (x - left);
            out[channel] = truncateTo<uint16_t>(above + (below - above) * (y - top));
        }
    }
}

}  // namespace

Tpoint straightenedSize(int width, int height, double degrees)
{
    const Turn turn(degrees);
    int boxWidth = roundHalfUp(width * std::abs(turn.cosine) + height * std::abs(turn.sine));
    const int boxHeight = roundHalfUp(width * std::abs(turn.sine) + height * std::abs(turn.cosine));
    if (boxWidth > 1)
        boxWidth -= boxWidth % 2;

    const auto remaining = [](int64_t side, int64_t box) { return saturateTo(std::min(box, 2 * side - box)); };
    return {remaining(width, boxWidth), remaining(height, boxHeight)};
}

void straighten(const TstripBuf& target, const TstripBuf& source, const Trect& area, double degrees)
{
    const int channels = source.format().m_channels;
    const std::span<const uint16_t> firstLine = source.lineSamples(area.m_top);
    const Source pixels{&firstLine[area.m_left * channels], firstLine.size(), area.width(), area.height()};
    const Turn turn(degrees);
    const auto turnOne = channels == 3 ? turnLine<3> : turnLine<1>;
    for (int y = 0; y < target.lines(); ++y)
        turnOne(target.lineSamples(y), y - target.lines() / 2.0, pixels, turn);
}

}  // namespace dravix
