/*
 * Descends over the hue plane from neutral. Each round probes the gradient around the present
 * point and walks downhill to the vertex that the walk yields; the first round takes long strides,
 * the two refinements shorter ones. Every probe and stride calls the caller's error function,
 * which is where the time goes.
 */
#include "analysis/exposure/positive/hue_search.h"

#include "analysis/exposure/line_search.h"

namespace dravix {
namespace {

using Point = SearchPoint<2>;

// Radii and strides are lengths in the colour circle.
constexpr double kFirstRadius = 0.04;
// Five wider probes take the radius from 0.04 to 0.14.
constexpr double kRadiusGrowth = 0.02;
constexpr int kWiderProbes = 5;
constexpr double kFirstStride = 0.3;
constexpr double kBlindStride = 0.1;  // taken when no probe finds a slope worth following
constexpr int kMaxStrides = 10;
// A slope counts from a steepness of about 31,600, which is 10 to the power of 4.5.
constexpr double kLogOfSignificantSlope = 4.5;

struct Refinement {
    double radius, stride;
};
constexpr Refinement kRefinements[] = {{0.04, 0.2}, {0.02, 0.05}};

// From three points on a circle.
template <class Error>
Slope<2> probeHueGradient(const Point& centre, double radius, const Error& errorAt)
{
    const double alongX = errorAt(movedAlong(centre, {1, 0}, radius));
    const double alongY = errorAt(movedAlong(centre, {0, 1}, radius));
    const double behind = errorAt(movedAlong(centre, {1, 1}, -kDiagonalProbe * radius));
    // On a plane the slope across drops out: what it adds to the point across, it takes from the
    // point behind.
    const auto gradient = [&](double along, double across) {
        return (along - kDiagonalWeight * (kDiagonalProbe * across + behind)) / (2 * kDiagonalProbe * radius);
    };
    return Slope<2>::fromGradient({gradient(alongX, alongY), gradient(alongY, alongX)},
                                  (behind + alongX + alongY) * (1.0 / 3));
}

bool isSignificant(const Slope<2>& slope)
{
    // The first test keeps zero away from the logarithm.
    return slope.steepness > 0 && std::log10(slope.steepness) > kLogOfSignificantSlope;
}

template <class Error>
Point descend(const Error& errorAt)
{
    Point point{};
    double radius = kFirstRadius;
    Slope<2> slope = probeHueGradient(point, radius, errorAt);
    for (int probes = 0; probes < kWiderProbes && !isSignificant(slope); ++probes)
        slope = probeHueGradient(point, radius += kRadiusGrowth, errorAt);
    // The direction of the widest probe is still used, but for one short stride without
    // refinement.
    if (!isSignificant(slope))
        return movedAlong(point, slope.downhill, kBlindStride);

    point = walkDownhill(point, slope, kFirstStride, kMaxStrides, errorAt).vertex();
    for (const Refinement& refinement : kRefinements) {
        slope = probeHueGradient(point, refinement.radius, errorAt);
        // Around here the error is nearly flat, so the point found so far stands.
        if (!isSignificant(slope))
            break;
        point = walkDownhill(point, slope, refinement.stride, kMaxStrides, errorAt).vertex();
    }
    return point;
}

}  // namespace

Hue searchHue(const HueError& hueError)
{
    const auto [x, y] = descend([&](const Point& point) { return hueError({point[0], point[1]}); });
    return {x, y};
}

}  // namespace dravix
