// Previews of film holders at 75 dpi, where a frame is 103 x 69 pixels, and images that are nothing of the kind.
#pragma once

#include "finder/film/film_finder.h"
#include "zoning/pages.h"

namespace dravix::zoning {

inline constexpr uint8_t kPlastic = 10;
inline constexpr uint8_t kClearFilm = 230;
inline constexpr Box kSmallHolder{0, 360, 0, 600};  // under 40 square inches, so its mask is not cleaned

using Boxes = std::vector<Box>;
using FilmFinder = TessaryStatus (*)(TessaryAnalysis&);

inline Page& paintSlide(Page& holder, const Box& window)
{
    return holder.paint(window, [](int32_t x, int32_t y) { return 80 + (3 * x + 2 * y) % 121; });
}

// In reading order; the right column lies a little higher, and one slide stands upright.
inline const Boxes kSlideWindows{{40, 140, 64, 132}, {210, 310, 60, 128}, {56, 124, 230, 330}, {210, 310, 242, 310}};

inline Page slideHolder(const Box& size = kSmallHolder)
{
    Page holder(size, kPlastic);
    for (const Box& window : kSlideWindows)
        paintSlide(holder, window);
    return holder;
}

struct NegativeHolder {
    // Two upright strips, the second a little higher, of frames at a pitch of 112.
    explicit NegativeHolder(int32_t framesPerStrip, const Box& size = kSmallHolder, int32_t frameLength = 103)
        : page(size, kPlastic)
    {
        for (const Point corner : {Point{60, 22}, Point{168, 20}}) {
            page.fill({corner.x, corner.x + 71, corner.y - 5, corner.y + 112 * framesPerStrip - 4}, kClearFilm);
            for (int32_t y = corner.y; y < corner.y + 112 * framesPerStrip; y += 112) {
                frames.push_back({corner.x, corner.x + 71, y, y + frameLength});
                page.fill(frames.back(), 100);
            }
        }
    }

    void leaveUnexposed(size_t frame)
    {
        page.fill(frames[frame], kClearFilm);
        frames.erase(frames.begin() + frame);
    }

    Page page;
    Boxes frames;  // in column order
};

struct Pattern {
    const char* name;
    uint32_t (*greyAt)(int32_t x, int32_t y);
};

inline uint32_t speckle(int32_t x, int32_t y)
{
    uint32_t hash = static_cast<uint32_t>(x) * 0x9E3779B1u + static_cast<uint32_t>(y) * 0x85EBCA77u;
    hash = (hash ^ hash >> 15) * 0x2C1B3C6Du;
    return (hash ^ hash >> 13) * 0x297A2D39u >> 24;
}

inline uint32_t filmIf(bool lit) { return lit ? 100 : kPlastic; }

inline constexpr Pattern kHostilePatterns[] = {
    {"white", [](int32_t, int32_t) { return 255u; }},
    {"grey", [](int32_t, int32_t) { return 100u; }},
    {"black", [](int32_t, int32_t) { return 0u; }},
    {"noise", speckle},
    {"darkNoise", [](int32_t x, int32_t y) { return filmIf(speckle(x, y) < 80); }},
    {"rows", [](int32_t, int32_t y) { return filmIf(y % 8 == 0); }},
    {"columns", [](int32_t x, int32_t) { return filmIf(x % 8 == 0); }},
    {"diagonals", [](int32_t x, int32_t y) { return filmIf((x + y) % 12 < 2); }},
    {"checkers", [](int32_t x, int32_t y) { return filmIf((x + y) % 2 == 0); }},
    {"pinholes", [](int32_t x, int32_t y) { return filmIf(x % 6 == 0 && y % 6 == 0); }},
    {"tiles", [](int32_t x, int32_t y) { return filmIf(x % 42 > 5 && y % 42 > 5); }},
};

}  // namespace dravix::zoning
