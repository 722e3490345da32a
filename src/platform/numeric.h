// Conversions from floating point that are defined for every input. A plain cast is undefined for NaN and for values
// out of range, and callers, drivers and files can all supply those.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

namespace dravix {

inline constexpr int kMaxSample = 65535;
inline constexpr int kRgbChannels = 3;

// Truncates toward zero. Values out of range saturate and NaN gives 0.
template <std::integral Int = int32_t>
constexpr Int truncateTo(double value)
{
    using Limits = std::numeric_limits<Int>;
    if (value >= static_cast<double>(Limits::max()))
        return Limits::max();
    if (value > static_cast<double>(Limits::min()))
        return static_cast<Int>(value);
    return value < 0 ? Limits::min() : 0;
}

// Adds a half and truncates: rounds positive values, and pulls negative ones toward zero.
constexpr int32_t roundHalfUp(double value) { return truncateTo(value + 0.5); }

constexpr int32_t roundHalfAway(double value) { return truncateTo(value < 0 ? value - 0.5 : value + 0.5); }

// Narrows an integer, holding it at the limits of the narrower type.
template <std::integral Int = int32_t, std::integral Wide>
constexpr Int saturateTo(Wide value)
{
    using Limits = std::numeric_limits<Int>;
    if (std::cmp_less(value, Limits::min()))
        return Limits::min();
    return std::cmp_greater(value, Limits::max()) ? Limits::max() : static_cast<Int>(value);
}

template <std::signed_integral Int>
constexpr uint16_t clampSample(Int value)
{
    return static_cast<uint16_t>(std::clamp<Int>(value, 0, kMaxSample));
}

}  // namespace dravix
