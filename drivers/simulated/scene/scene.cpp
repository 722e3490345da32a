#include "simulated/scene/scene.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace dravix::simulated {
namespace {

constexpr int32_t kGreyLevels = 256;

// Border pixels this near a shade count as showing it, and a pixel whose channels lie this near one another as grey:
// the lid's sensor noise stays within both.
constexpr int32_t kShadeReach = 6, kGreyReach = 10;  // grey levels

// The picture's outermost rows and columns: top, bottom, left, right.
using Sides = std::array<std::vector<Pixel>, 4>;

Sides sidesOf(const Picture& picture)
{
    const std::span pixels = picture.pixels();
    const size_t width = picture.width();
    Sides sides;
    sides[0].assign(pixels.begin(), pixels.begin() + width);
    sides[1].assign(pixels.end() - width, pixels.end());
    for (size_t start = 0; start < pixels.size(); start += width) {
        sides[2].push_back(pixels[start]);
        sides[3].push_back(pixels[start + width - 1]);
    }
    return sides;
}

int32_t shadeOf(Pixel pixel) { return greyLevel(toColor(pixel).luminance()); }

bool isGrey(Pixel pixel)
{
    const Color color = toColor(pixel);
    const auto [least, most] = std::minmax({greyLevel(color.red), greyLevel(color.green), greyLevel(color.blue)});
    return most - least <= kGreyReach;
}

bool shows(int32_t shade, Pixel pixel) { return std::abs(shadeOf(pixel) - shade) <= kShadeReach; }

// The pixels of each side that could be the lid: the grey ones, or all of them when the border has none.
Sides lidCandidates(const Sides& sides)
{
    Sides greys;
    for (size_t side = 0; side < sides.size(); ++side)
        std::ranges::copy_if(sides[side], std::back_inserter(greys[side]), isGrey);
    return std::ranges::all_of(greys, &std::vector<Pixel>::empty) ? sides : greys;
}

// A lid is grey, and a photo seldom reaches more than two sides of the bed, so the lid is the grey shade with the
// largest share of at least three sides. Between shades that no three sides show, the commoner wins.
int32_t lidShade(const Sides& candidates, const Sides& sides)
{
    std::array<std::array<int64_t, kGreyLevels>, 4> counts{};
    for (size_t side = 0; side < sides.size(); ++side) {
        for (const Pixel pixel : candidates[side])
            ++counts[side][shadeOf(pixel)];
    }
    const auto showing = [&](int32_t shade) {
        std::array<double, 4> shares;
        int64_t total = 0;
        for (size_t side = 0; side < sides.size(); ++side) {
            int64_t count = 0;
            for (int32_t level = std::max(shade - kShadeReach, 0);
                 level <= std::min(shade + kShadeReach, kGreyLevels - 1); ++level)
                count += counts[side][level];
            shares[side] = double(count) / double(sides[side].size());
            total += count;
        }
        std::ranges::sort(shares);
        return std::pair{shares[1], total};
    };
    std::vector<std::pair<double, int64_t>> showings;
    for (int32_t shade = 0; shade < kGreyLevels; ++shade)
        showings.push_back(showing(shade));
    return int32_t(std::ranges::max_element(showings) - showings.begin());
}

// The median colour of the border pixels that show the lid.
Color groundOf(const Picture& picture)
{
    const Sides sides = sidesOf(picture);
    const Sides candidates = lidCandidates(sides);
    const int32_t shade = lidShade(candidates, sides);
    std::vector<Pixel> lid;
    for (const std::vector<Pixel>& side : candidates)
        std::ranges::copy_if(side, std::back_inserter(lid), [shade](Pixel pixel) { return shows(shade, pixel); });

    const auto median = lid.begin() + lid.size() / 2;
    std::ranges::nth_element(lid, median, {}, [](Pixel pixel) { return toColor(pixel).luminance(); });
    return toColor(*median);
}

}  // namespace

Scene Scene::of(const Picture& picture)
{
    const int32_t width = std::max(1, roundHalfUp(inches(picture.width() / picture.xDpi())));
    const int32_t height = std::max(1, roundHalfUp(inches(picture.height() / picture.yDpi())));
    return {width, height, groundOf(picture), {{picture, width / 2.0, height / 2.0, double(width), double(height)}}};
}

Scene& Scene::lay(const Picture& picture, double centreX, double centreY, double tilt)
{
    things.push_back({picture, centreX, centreY, inches(picture.width() / picture.xDpi()),
                      inches(picture.height() / picture.yDpi()), tilt});
    return *this;
}

Scene& Scene::fill(Color color, double left, double top, double right, double bottom)
{
    things.push_back({Picture::flat(color), (left + right) / 2, (top + bottom) / 2, right - left, bottom - top});
    return *this;
}

}  // namespace dravix::simulated
