// The word that travels on the bus. Each key fixes what its word means: an integer, a flag, an enumeration, a real in
// 16.16 fixed point, or the address of a record.
#pragma once

#include <cstdint>

#include "platform/numeric.h"

namespace dravix {

inline constexpr double kFixedOne = 65536.0;

// Not symmetric: a negative value comes out one step nearer to zero than its rounding would.
constexpr int32_t doubleToFixed(double value) { return roundHalfUp(value * kFixedOne); }
constexpr int32_t floatToFixed(float value) { return roundHalfAway(value * kFixedOne); }
constexpr double fixedToDouble(int32_t fixed) { return fixed / kFixedOne; }

class ParamValue {
public:
    constexpr ParamValue() = default;

    // Integers, flags and enumerations.
    template <class T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    constexpr ParamValue(T value) : m_word(static_cast<int32_t>(value)) {}

    // A provider's record, or a setter's temporary that lives only as long as the set.
    ParamValue(const void* record) : m_word(reinterpret_cast<intptr_t>(record)) {}

    static constexpr ParamValue fromDouble(double value) { return doubleToFixed(value); }

    constexpr int32_t asInt() const { return static_cast<int32_t>(m_word); }
    constexpr bool asBool() const { return m_word != 0; }
    constexpr double asDouble() const { return fixedToDouble(asInt()); }

    template <class T>
    T* asPointer() const
    {
        return reinterpret_cast<T*>(m_word);
    }

    // A copy of the record that the word points to; `fallback` for a null word.
    template <class T>
    T asRecord(const T& fallback = {}) const
    {
        return m_word ? *asPointer<const T>() : fallback;
    }

private:
    intptr_t m_word = 0;
};

}  // namespace dravix
