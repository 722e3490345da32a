// The whole-image work planes of dust removal, and how its phases report their rows.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace dravix {

// One value for each pixel, all zero at first.
template <typename Value>
class Plane {
public:
    Plane(int width, int height) : m_width(width), m_height(height), m_values(static_cast<size_t>(width) * height) {}

    int width() const { return m_width; }
    int height() const { return m_height; }

    std::span<Value> values() { return m_values; }
    std::span<const Value> values() const { return m_values; }

    Value* operator[](int y) { return m_values.data() + static_cast<size_t>(y) * m_width; }
    const Value* operator[](int y) const { return m_values.data() + static_cast<size_t>(y) * m_width; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Value> m_values;
};

using GreyPlane = Plane<uint16_t>;

enum class Mark : uint8_t {
    kSound,      // undamaged, or rebuilt already
    kDamaged,    // to be rebuilt
    kCandidate,  // next to damage, and not yet judged
};
using MarkPlane = Plane<Mark>;

// Told each row that a phase is about to work on. When it answers false, the phase stops there and answers false too.
using RowObserver = std::function<bool(int y)>;

}  // namespace dravix
