// Synthetic previews of the bed at 75 dpi: photos at any skew under a lid, and beds that are hard on the finder.
#pragma once

#include <functional>
#include <limits>
#include <optional>

#include "finder/bed_finder.h"
#include "zoning/pages.h"

namespace dravix::zoning {

// Bounds are given as xmin, xmax, ymin, ymax with the upper ones exclusive, so this bed has 638
// columns and 877 rows.
inline constexpr Box kBed{0, 638, 0, 877};
// About 8.5 x 11 inches at 75 dpi: as wide as kBed but 51 rows shorter.
inline constexpr Box kLetterBed{0, 638, 0, 826};
inline constexpr uint8_t kLid = 245;

// The colour at a place, in pixels from a photo's centre along its sides.
using Texture = std::function<std::array<double, 3>(double u, double v)>;

inline Texture flat(double red, double green, double blue)
{
    // Captures by value, since the texture is called long after this function has returned.
    return [=](double, double) { return std::array{red, green, blue}; };
}

inline Texture flat(double grey) { return flat(grey, grey, grey); }

// The standard's distributions differ from library to library.
inline double uniform(std::mt19937& random, double from, double to) { return from + (to - from) * (random() / 0x1p32); }

// Waves of light and colour in many sizes, cut by a horizon, with no channel above `lightest`.
inline Texture scenery(uint32_t seed, double lightest = 215)
{
    // Steps along u and v are in radians per pixel, and heights holds one amplitude per colour
    // channel.
    struct Wave {
        double alongU, alongV, phase;
        std::array<double, 3> heights;
    };
    // All randomness is used up while the texture is built. The returned function draws nothing,
    // so it gives the same colour for the same place however often it is asked.
    std::mt19937 random(seed);
    std::vector<Wave> waves;
    // The pace doubles from 0.02 to 0.64, which makes six waves, from broad shading to fine
    // detail.
    for (double pace = 0.02; pace < 1; pace *= 2) {
        const auto any = [&](double most) { return uniform(random, -most, most); };
        const double light = any(35);
        // The shared light of up to 35 either way moves the channels together, and each channel
        // adds at most 15 of its own, so the waves are more light than colour. Braces evaluate
        // from left to right, which fixes the order of the draws and thus the picture for a seed.
        waves.push_back({any(pace), any(pace), any(3), {light + any(15), light + any(15), light + any(15)}});
    }
    return [=, base = uniform(random, 70, 160), horizon = uniform(random, -60, 60)](double u, double v) {
        std::array<double, 3> colour;
        // v grows downwards, so the part above the horizon is the lighter one, by 50. The sine
        // bends the line by up to 8 pixels.
        colour.fill(v < horizon + 8 * std::sin(u / 30) ? base + 25 : base - 25);
        for (const Wave& wave : waves) {
            const double swing = std::sin(wave.alongU * u + wave.alongV * v + wave.phase);
            for (size_t channel = 0; channel < colour.size(); ++channel)
                colour[channel] += swing * wave.heights[channel];
        }
        // Needs lightest to be at least 5, or std::clamp has no defined result. The default of 215
        // stays 30 below kLid, while 235 comes within 10 of it.
        for (double& sample : colour)
            sample = std::clamp(sample, 5.0, lightest);
        return colour;
    };
}

// A clear sky over the scenery's light and shade: every pixel has one blue hue, whatever its grey.
inline Texture sky(uint32_t seed)
{
    return [light = scenery(seed)](double u, double v) {
        const std::array<double, 3> colour = light(u, v);
        const double grey = (colour[0] + colour[1] + colour[2]) / 3;
        // The fixed ratio is what keeps the hue constant: a grey of 200 becomes 110, 150, 200 and
        // a grey of 100 becomes 55, 75, 100.
        return std::array{0.55 * grey, 0.75 * grey, grey};
    };
}

struct Photo {
    Centroid centre;
    double width;
    double height;
    double degrees = 0;  // clockwise
    Texture texture = flat(90);

    std::array<Centroid, 4> corners() const
    {
        // Because y points down, a positive angle turns clockwise on the page. At 90 degrees the
        // middle of the right side, u = width / 2 and v = 0, moves to straight below the centre.
        const double sine = std::sin(radians(degrees)), cosine = std::cos(radians(degrees));
        const auto at = [&](double u, double v) {
            return Centroid{centre.x + u * cosine - v * sine, centre.y + u * sine + v * cosine};
        };
        // Goes round the rectangle from its top left corner. outline joins the corners in this
        // order, so another order could make its sides cross.
        return {at(-width / 2, -height / 2), at(width / 2, -height / 2), at(width / 2, height / 2),
                at(-width / 2, height / 2)};
    }

    Polygon outline() const
    {
        Polygon polygon;
        for (const Centroid corner : corners())
            polygon.push_back({TessaryRound(corner.x), TessaryRound(corner.y)});
        // Repeats the first point to close the polygon, so four corners give five points.
        polygon.push_back(polygon.front());
        return polygon;
    }

    // How far the worst corner lies from the region's nearest vertex, in pixels.
    double cornerError(const TessaryRegion& region) const
    {
        // Each corner looks for its own nearest vertex, so it does not matter where the region's
        // list starts or which way it runs. A region without vertices yields the largest double
        // and fails any sensible limit.
        double worst = 0;
        for (const Centroid corner : corners()) {
            double nearest = std::numeric_limits<double>::max();
            for (const Point vertex : region.m_vertices)
                nearest = std::min(nearest, std::hypot(vertex.x - corner.x, vertex.y - corner.y));
            worst = std::max(worst, nearest);
        }
        return worst;
    }

    // The region's skew is in radians and the photo's in degrees; dividing by radians(1) brings
    // both to degrees.
    double skewError(const TessaryFullRegion& region) const { return std::abs(region.m_skew / radians(1) - degrees); }
};

struct Bed {
    std::vector<Photo> photos;
    double noise = 0;  // the standard deviation of each sample
    uint8_t lid = kLid;
    Box size = kBed;

    // Pixels on an edge blend the photo with the lid, as a sensor's do.
    Page page() const
    {
        // Cosine and sine of each photo, worked out once here rather than for every pixel. The
        // indices match those of photos.
        std::vector<Centroid> turns;
        for (const Photo& photo : photos)
            turns.push_back({std::cos(radians(photo.degrees)), std::sin(radians(photo.degrees))});
        // Default-seeded in each call, so the same bed has the same grain each time it is drawn.
        std::mt19937 random;
        return Page(size).paint(size, [&](int32_t x, int32_t y) {
            std::array<double, 3> light;
            light.fill(lid);
            // Photos are laid in list order, so where two overlap, the later one covers the
            // earlier.
            for (size_t i = 0; i < photos.size(); ++i) {
                const Photo& photo = photos[i];
                // Measures from the middle of the pixel, hence the half.
                const double dx = x + 0.5 - photo.centre.x, dy = y + 0.5 - photo.centre.y;
                // Turns the offset back into the photo's own axes, the inverse of the rotation in
                // corners().
                const double u = dx * turns[i].x + dy * turns[i].y, v = dy * turns[i].x - dx * turns[i].y;
                // Distance to the nearest side: positive inside the photo, zero on the edge,
                // negative outside.
                const double depth = std::min(photo.width / 2 - std::abs(u), photo.height / 2 - std::abs(v));
                if (depth > -0.5)
                    std::ranges::transform(light, photo.texture(u, v), light.begin(), [=](double under, double own) {
                        // The photo's share rises from 0 at half a pixel outside to 1 at half a
                        // pixel inside. Right on the edge, a grey of 90 over a lid of 245 gives
                        // 167.5.
                        return std::lerp(under, own, std::min(depth + 0.5, 1.0));
                    });
            }
            Page::Colour colour;
            std::ranges::transform(light, colour.begin(), [&](double sample) {
                // One uniform draw from -noise to noise has a variance of noise² / 3, so the sum
                // of three has the standard deviation noise that the field promises, and nearly a
                // bell shape.
                const auto grain = [&] { return uniform(random, -noise, noise); };
                return truncateTo<uint8_t>(sample + 0.5 + (noise > 0 ? grain() + grain() + grain() : 0));
            });
            return colour;
        });
    }
};

// Runs the finder as the page analysis does: told the lid's grey, or left to measure it.
inline TessaryAnalysis cropped(TessaryAnalysis analysis, std::optional<int32_t> lid = kLid)
{
    double confidence = 0;
    // Gives the lid 10 levels of room each way, kept within 0 to 255: 245 becomes 235 to 255.
    // Without a lid, both bounds are 0. The confidence and the return code are dropped, so tests
    // look at the analysis itself.
    TessaryCropToRectangle(analysis, confidence, lid ? std::max(*lid - 10, 0) : 0, lid ? std::min(*lid + 10, 255) : 0);
    return analysis;
}

inline Bed threePhotos()
{
    return {{{{315, 210}, 450, 300, -4, scenery(1)},
             {{172, 638}, 262, 375, 5, scenery(2)},
             {{488, 615}, 225, 300, -7, scenery(3)}},
            2};
}

// One to four photos, prints and odd sizes alike, turned by up to 10 degrees. They keep 4 pixels from the border and
// about 8 from one another.
inline Bed randomBed(uint32_t seed)
{
    constexpr std::array<Centroid, 3> kPrints{{{450, 300}, {375, 262.5}, {443, 295}}};
    std::mt19937 random(seed);
    // The seed also sets the number of photos: seed 4 asks for one and seed 7 for four.
    const size_t wanted = 1 + seed % 4;
    Bed bed{.photos = {}, .noise = uniform(random, 1, 4)};
    std::vector<TessaryRegion> taken;
    for (int32_t tries = 1; bed.photos.size() < wanted; ++tries) {
        Centroid size =
            random() % 2 ? kPrints[random() % 3] : Centroid{uniform(random, 150, 340), uniform(random, 150, 340)};
        if (random() % 2)
            std::swap(size.x, size.y);
        const Photo photo{{uniform(random, 0, kBed.xmax), uniform(random, 0, kBed.ymax)},
                          size.x,
                          size.y,
                          uniform(random, -10, 10),
                          scenery(random())};
        // The photo grown by 4 pixels on every side. Testing this outline instead of the photo is
        // what keeps the distances, as two such margins add up between neighbours.
        const Polygon room = Photo{photo.centre, size.x + 8, size.y + 8, photo.degrees}.outline();
        // Early photos may leave no space for the rest, so every 5000 tries the layout starts
        // afresh. Both lists are cleared together because taken mirrors photos.
        if (tries % 5000 == 0) {
            bed.photos.clear();
            taken.clear();
        }
        if (!kBed.contains(TessaryPolygonBBox(room)))
            continue;
        // Comes after the containment test, so only rooms that lie wholly in the bed are turned
        // into regions.
        TessaryRegion region = TessaryRegion::fromPolygon(room, kBed).value();
        if (std::ranges::none_of(taken, [&](const TessaryRegion& other) { return sharedPixels(region, other) > 0; })) {
            bed.photos.push_back(photo);
            taken.push_back(std::move(region));
        }
    }
    return bed;
}

struct HostileBed {
    const char* name;
    // Draws on demand, so building the list paints nothing and a page exists only while its own
    // test needs it.
    std::function<Page()> draw;
};

inline std::vector<HostileBed> hostileBeds()
{
    const auto pattern = [](auto isDark) {
        return [=] { return Page(kBed).paint(kBed, [=](int32_t x, int32_t y) { return isDark(x, y) ? 20 : kLid; }); };
    };
    // Samples run from darkest to darkest + levels - 1, which must not pass 255: 205 with 51
    // levels ends exactly there.
    const auto noise = [](uint32_t darkest, uint32_t levels) {
        return [=] {
            // Created inside the inner function, so each drawing starts from the same state and
            // gives the same page.
            std::mt19937 random;
            const auto sample = [&] { return static_cast<uint8_t>(darkest + random() % levels); };
            return Page(kBed).paint(kBed, [&](int32_t, int32_t) { return Page::Colour{sample(), sample(), sample()}; });
        };
    };
    return {
        {"blank", [] { return Page(kBed, kLid); }},
        {"white", [] { return Page(kBed, 255); }},
        {"black", [] { return Page(kBed, 0); }},
        {"grain",
         [] {
             // No photos at all, just the bare lid with a grain of standard deviation 3.
             return Bed{{}, 3}.page();
         }},
        {"coarseGrain", noise(205, 51)},
        {"noise", noise(0, 256)},
        {"band", pattern([](int32_t, int32_t y) { return y > 300 && y < 400; })},
        {"rows", pattern([](int32_t, int32_t y) { return y % 12 < 4; })},
        {"columns", pattern([](int32_t x, int32_t) { return x % 2 == 0; })},
        {"diagonals", pattern([](int32_t x, int32_t y) { return (x + y) % 20 < 6; })},
        {"grid", pattern([](int32_t x, int32_t y) { return x % 75 < 2 || y % 75 < 2; })},
        {"chessboard", pattern([](int32_t x, int32_t y) { return (x / 8 + y / 8) % 2 == 0; })},
        {"specks", pattern([](int32_t x, int32_t y) { return x % 7 < 2 && y % 8 < 3; })},
        {"stamps", pattern([](int32_t x, int32_t y) { return x % 86 > 8 && y % 86 > 8; })},
    };
}

}  // namespace dravix::zoning
