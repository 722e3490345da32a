// Lets one routine serve both the width and the height of a rectangle.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "bus/rect.h"
#include "zoning/round.h"

namespace dravix {

inline constexpr double kInchesPerBedUnit = 0.0033333333333333335;

// The whole pixels that a length in bed units has at a resolution.
constexpr int32_t pixelsAt(int32_t resolution, int32_t extent)
{
    return saturateTo(int64_t{extent} * resolution / kBedUnitsPerInch);
}

enum Axis { kAxisX, kAxisY };

inline constexpr std::array kAxes{kAxisX, kAxisY};

constexpr Axis across(Axis axis) { return axis == kAxisX ? kAxisY : kAxisX; }

// The left or top edge, and the right or bottom one.
constexpr auto& startEdge(auto& rect, Axis axis) { return axis == kAxisX ? rect.m_left : rect.m_top; }
constexpr auto& endEdge(auto& rect, Axis axis) { return axis == kAxisX ? rect.m_right : rect.m_bottom; }

constexpr int32_t extentOf(const Trect& rect, Axis axis) { return endEdge(rect, axis) - startEdge(rect, axis); }

constexpr void shiftAlong(Trect& rect, Axis axis, int32_t distance)
{
    startEdge(rect, axis) += distance;
    endEdge(rect, axis) += distance;
}

// Far beyond any bed, and small enough that sums of edges cannot overflow.
inline constexpr int32_t kMaxCoordinate = 1 << 26;

constexpr int32_t toCoordinate(double value)
{
    return std::clamp(TessaryRound(value), -kMaxCoordinate, kMaxCoordinate);
}

constexpr void scaleAlong(Trect& rect, Axis axis, double factor)
{
    startEdge(rect, axis) = toCoordinate(startEdge(rect, axis) * factor);
    endEdge(rect, axis) = toCoordinate(endEdge(rect, axis) * factor);
}

// For a rectangle that comes from the caller.
constexpr Trect bounded(Trect rect)
{
    for (Axis axis : kAxes)
        scaleAlong(rect, axis, 1.0);
    return rect;
}

constexpr Trect atOrigin(const Trect& rect) { return {0, 0, extentOf(rect, kAxisY), extentOf(rect, kAxisX)}; }

}  // namespace dravix
