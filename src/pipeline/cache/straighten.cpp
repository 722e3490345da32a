/*
 * Turns an area about its centre into an upright image. The target must already have its size,
 * which straightenedSize supplies, and is then filled line by line.
 */
#include "pipeline/cache/straighten.h"

#include <cmath>

#include "pipeline/bilinear_turn.h"

namespace dravix {
namespace {

constexpr double kRadiansPerDegree = 0.017453292519944444;

BilinearTurn turnBy(double degrees)
{
    return {.cosine = std::cos(degrees * kRadiansPerDegree), .sine = std::sin(degrees * kRadiansPerDegree)};
}

}  // namespace

Tpoint straightenedSize(int width, int height, double degrees)
{
    const BilinearTurn turn = turnBy(degrees);
    int boxWidth = roundHalfUp(width * std::abs(turn.cosine) + height * std::abs(turn.sine));
    const int boxHeight = roundHalfUp(width * std::abs(turn.sine) + height * std::abs(turn.cosine));
    if (boxWidth > 1)
        boxWidth -= boxWidth % 2;

    // Each side loses what its turned box gains: a side of 1000 with a box of 1040 leaves 960.
    // Steep angles can leave zero or less, so the caller must check before allocating.
    const auto remaining = [](int64_t side, int64_t box) { return saturateTo(std::min(box, 2 * side - box)); };
    return {remaining(width, boxWidth), remaining(height, boxHeight)};
}

void straighten(const TstripBuf& target, const TstripBuf& source, const Trect& area, double degrees)
{
    BilinearTurn turn = turnBy(degrees);
    turn.sourceCentreX = area.width() / 2.0;
    turn.sourceCentreY = area.height() / 2.0;
    turn.outputCentreX = target.format().m_width / 2.0;
    turn.outputCentreY = target.lines() / 2.0;
    for (int y = 0; y < target.lines(); ++y)
        turnLine(target.lineSamples(y), y, source, area, turn);
}

}  // namespace dravix
