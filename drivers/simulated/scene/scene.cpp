#include "simulated/scene/scene.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>

namespace dravix::simulated {
namespace {

// Colours are told apart in cubes of this many 8-bit levels a side, and a pixel shows a colour when it lies in that
// colour's cube or in one beside it: far enough for the lid's sensor noise.
constexpr int32_t kCubeSide = 8;
constexpr int32_t kCubesPerChannel = 256 / kCubeSide;
constexpr int32_t kCubes = kCubesPerChannel * kCubesPerChannel * kCubesPerChannel;

using Cube = std::array<int32_t, 3>;

Cube cubeOf(Pixel pixel)
{
    const Color color = toColor(pixel);
    return {greyLevel(color.red) / kCubeSide, greyLevel(color.green) / kCubeSide, greyLevel(color.blue) / kCubeSide};
}

int32_t indexOf(const Cube& cube) { return (cube[0] * kCubesPerChannel + cube[1]) * kCubesPerChannel + cube[2]; }

Cube cubeAt(int32_t index)
{
    return {index / (kCubesPerChannel * kCubesPerChannel), index / kCubesPerChannel % kCubesPerChannel,
            index % kCubesPerChannel};
}

// Calls `visit` with the index of each cube beside `cube`, and of `cube` itself.
template <class Visit>
void forEachBeside(const Cube& cube, Visit visit)
{
    const auto from = [&](size_t channel) { return std::max(cube[channel] - 1, 0); };
    const auto to = [&](size_t channel) { return std::min(cube[channel] + 1, kCubesPerChannel - 1); };
    for (int32_t red = from(0); red <= to(0); ++red) {
        for (int32_t green = from(1); green <= to(1); ++green) {
            for (int32_t blue = from(2); blue <= to(2); ++blue)
                visit(indexOf({red, green, blue}));
        }
    }
}

bool beside(const Cube& a, const Cube& b)
{
    return std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1 && std::abs(a[2] - b[2]) <= 1;
}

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

// A photo seldom reaches more than two sides of the bed, so the lid is the colour with the largest share of at least
// three sides. Between colours that no three sides show, the commoner wins.
Cube lidCube(const Sides& sides)
{
    using PerSide = std::array<int64_t, 4>;
    std::vector<PerSide> counts(kCubes);
    for (size_t side = 0; side < sides.size(); ++side) {
        for (const Pixel pixel : sides[side])
            ++counts[indexOf(cubeOf(pixel))][side];
    }
    const auto showing = [&](int32_t index) {
        PerSide near{};
        forEachBeside(cubeAt(index),
                      [&](int32_t other) { std::ranges::transform(near, counts[other], near.begin(), std::plus{}); });
        std::array<double, 4> shares;
        for (size_t side = 0; side < sides.size(); ++side)
            shares[side] = double(near[side]) / double(sides[side].size());
        std::ranges::sort(shares);
        return std::pair{shares[1], near[0] + near[1] + near[2] + near[3]};
    };
    std::vector<std::pair<double, int64_t>> showings;
    for (int32_t index = 0; index < kCubes; ++index)
        showings.push_back(showing(index));
    return cubeAt(int32_t(std::ranges::max_element(showings) - showings.begin()));
}

// The median colour of the border pixels that show the lid.
Color groundOf(const Picture& picture)
{
    const Sides sides = sidesOf(picture);
    const Cube lidColour = lidCube(sides);
    std::vector<Pixel> lid;
    for (const std::vector<Pixel>& side : sides) {
        std::ranges::copy_if(side, std::back_inserter(lid),
                             [&](Pixel pixel) { return beside(cubeOf(pixel), lidColour); });
    }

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
