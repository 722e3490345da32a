// The one-dimensional step of the searches for a neutral colour: walk downhill in even strides until the error rises
// again, then take the lowest point of the parabola through the last three errors.
#pragma once

#include <array>
#include <cmath>
#include <utility>

namespace dravix {

template <size_t N>
using SearchPoint = std::array<double, N>;

// A gradient is estimated from one probe along each axis and one back along the diagonal.
inline constexpr double kDiagonalProbe = 0.707;
inline constexpr double kDiagonalWeight = 1 / (1 + kDiagonalProbe);
inline constexpr double kFlatGradient = 0.005;

template <size_t N>
SearchPoint<N> movedAlong(SearchPoint<N> point, const SearchPoint<N>& direction, double distance)
{
    for (size_t axis = 0; axis < N; ++axis)
        point[axis] += distance * direction[axis];
    return point;
}

// The lie of the land around a point.
template <size_t N>
struct Slope {
    SearchPoint<N> downhill{};  // of length 1; zero where the land is flat
    double steepness = 0;       // 0 where the land is flat
    double error = 0;           // the mean of the probes, which stands in for the error at the point

    static Slope fromGradient(SearchPoint<N> gradient, double error)
    {
        double squares = 0;
        for (double component : gradient)
            squares += component * component;
        const double steepness = std::sqrt(squares);
        if (steepness < kFlatGradient)
            return {};
        for (double& component : gradient)
            component = -component / steepness;
        return {gradient, steepness, error};
    }
};

// Three points a stride apart, with their errors.
template <size_t N>
struct LineWalk {
    SearchPoint<N> first;
    SearchPoint<N> stride;
    double firstError = 0;
    double middleError = 0;
    double lastError = 0;
    bool bracketed = false;  // the error stopped falling; otherwise the strides ran out

    SearchPoint<N> middle() const { return movedAlong(first, stride, 1); }

    // The middle, when the errors lie on a straight line.
    SearchPoint<N> vertex() const
    {
        const double curvature = 4 * middleError - 2 * firstError - 2 * lastError;
        if (curvature == 0)
            return middle();
        return movedAlong(first, stride, (4 * middleError - 3 * firstError - lastError) / curvature);
    }
};

// Turns round if the first stride leads uphill, then takes at most `maxStrides` more.
template <size_t N, class Error>
LineWalk<N> walkDownhill(const SearchPoint<N>& start, const Slope<N>& slope, double strideLength, int maxStrides,
                         const Error& errorAt)
{
    LineWalk<N> walk{start, movedAlong<N>({}, slope.downhill, strideLength), slope.error};
    walk.middleError = errorAt(walk.middle());
    if (walk.middleError > walk.firstError) {
        walk.first = walk.middle();
        walk.stride = movedAlong<N>({}, walk.stride, -1);
        std::swap(walk.firstError, walk.middleError);
    }
    for (int strides = 0; strides < maxStrides; ++strides) {
        walk.lastError = errorAt(movedAlong(walk.first, walk.stride, 2));
        walk.bracketed = walk.lastError >= walk.middleError;
        if (walk.bracketed)
            break;
        walk.first = walk.middle();
        walk.firstError = std::exchange(walk.middleError, walk.lastError);
    }
    return walk;
}

}  // namespace dravix
