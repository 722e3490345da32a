// Working images drawn by a function, and scans of a bed with prints on it.
#pragma once

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "analysis/page/found_photo.h"
#include "analysis/page/working_image.h"
#include "support/stage_fixtures.h"

namespace dravix::test {

// Every channel has the same level.
inline WorkingImage workingImage(const WorkingFormat& format, const std::function<int(int x, int y)>& levelAt)
{
    WorkingImage image(format);
    for (int y = 0; y < format.height; ++y) {
        for (size_t i = 0; i < format.rowBytes(); ++i)
            image.row(y)[i] = static_cast<uint8_t>(levelAt(static_cast<int>(i) / format.channels, y));
    }
    return image;
}

inline bool holds(const Trect& rect, int x, int y)
{
    return x >= rect.m_left && x < rect.m_right && y >= rect.m_top && y < rect.m_bottom;
}

// A rectangle in pixels, turned about its centre so that its top edge rises to the right.
struct Print {
    Trect upright;
    double degrees = 0;

    bool covers(int x, int y) const
    {
        const double dx = x + 0.5 - centreX(), dy = y + 0.5 - centreY();
        return std::abs(dx * cosine - dy * sine) < upright.width() / 2.0 &&
               std::abs(dx * sine + dy * cosine) < upright.height() / 2.0;
    }

    Trect box() const
    {
        const double across = (upright.width() * cosine + upright.height() * std::abs(sine)) / 2;
        const double down = (upright.height() * cosine + upright.width() * std::abs(sine)) / 2;
        return {roundHalfUp(centreY() - down), roundHalfUp(centreX() - across), roundHalfUp(centreY() + down),
                roundHalfUp(centreX() + across)};
    }

    double centreX() const { return (upright.m_left + upright.m_right) / 2.0; }
    double centreY() const { return (upright.m_top + upright.m_bottom) / 2.0; }

    double cosine = std::cos(degrees * std::numbers::pi / 180);
    double sine = std::sin(degrees * std::numbers::pi / 180);
};

// The linear sample that the working gamma of 2.2 turns into a level.
inline int linearSample(int level) { return roundHalfUp(255 * std::pow(level / 255.0, 2.2)) * 257; }

inline Image at(int dpi, Image image)
{
    image.format.m_xResolution = image.format.m_yResolution = dpi;
    return image;
}

inline std::array<int, 4> edgesOf(const Trect& rect) { return {rect.m_top, rect.m_left, rect.m_bottom, rect.m_right}; }

MATCHER_P2(IsRectNear, expected, tolerance, "is near " + ::testing::PrintToString(edgesOf(expected)))
{
    *result_listener << "edges " << ::testing::PrintToString(edgesOf(arg));
    return std::ranges::equal(edgesOf(arg), edgesOf(expected),
                              [&](int one, int other) { return std::abs(one - other) <= tolerance; });
}

inline auto IsRect(const Trect& expected) { return IsRectNear(expected, 0); }

}  // namespace dravix::test
