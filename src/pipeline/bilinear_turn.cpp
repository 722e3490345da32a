/*
 * Computes one output line at a time, independently of the others, by stepping through its pixels
 * and reading the source at the point each came from. turnLine picks the channel count once, so
 * that the pixel loop is compiled with it fixed. The area has to lie within the source, as
 * neighbours are read through plain pointers.
 */
#include "pipeline/bilinear_turn.h"

#include <algorithm>
#include <cmath>

namespace dravix {
namespace {

template <int kChannels>
void turnPixels(std::span<uint16_t> line, int y, const TstripBuf& source, const Trect& area, const BilinearTurn turn)
{
    const std::span<const uint16_t> firstLine = source.lineSamples(area.m_top);
    const uint16_t* corner = firstLine.data() + area.m_left * kChannels;
    const size_t stride = firstLine.size();
    // The closest value above -1 still truncates to column 0. A point at -0.5 then has a share of
    // -0.5: neighbours 1000 and 1200 continue to 900.
    const double lowest = turn.extendsLeadingEdges ? std::nextafter(-1.0, 0.0) : 0.0;
    const double lastColumn = area.width() - 1;
    const double lastLine = area.height() - 1;

    const double fromCentreY = y - turn.outputCentreY;
    const auto width = static_cast<int>(line.size() / kChannels);
    for (int x = 0; x < width; ++x) {
        const double fromCentreX = x - turn.outputCentreX;
        // The turn is undone here: at 90 degrees clockwise, a pixel 10 right of the output centre
        // comes from 10 above the source centre.
        const double sourceX = fromCentreX * turn.cosine + fromCentreY * turn.sine + turn.sourceCentreX;
        const double sourceY = fromCentreY * turn.cosine - fromCentreX * turn.sine + turn.sourceCentreY;
        uint16_t* out = &line[x * kChannels];
        // The upper limits are strict because the next column and line are read too: in a width of
        // 10, left is at most 8. The negated form also sends NaN to white.
        if (!(sourceX >= lowest && sourceY >= lowest && sourceX < lastColumn && sourceY < lastLine)) {
            std::fill_n(out, kChannels, kMaxSample);
            continue;
        }

        const int left = truncateTo(sourceX);
        const int top = truncateTo(sourceY);
        const double across = sourceX - left;
        const double down = sourceY - top;
        const uint16_t* upper = corner + top * stride + left * kChannels;
        const uint16_t* lower = upper + stride;
        for (int channel = 0; channel < kChannels; ++channel) {
            const double above = upper[channel] + (upper[channel + kChannels] - upper[channel]) * across;
            const double below = lower[channel] + (lower[channel + kChannels] - lower[channel]) * across;
            out[channel] = truncateTo<uint16_t>(above + (below - above) * down);
        }
    }
}

}  // namespace

void turnLine(std::span<uint16_t> out, int y, const TstripBuf& source, const Trect& area, const BilinearTurn& turn)
{
    if (source.format().m_channels == 3)
        turnPixels<3>(out, y, source, area, turn);
    else
        turnPixels<1>(out, y, source, area, turn);
}

}  // namespace dravix
