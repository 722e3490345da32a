#include "support/simulated/letter_beds.h"

#include <cmath>
#include <random>

namespace dravix::test {

using simulated::Picture;
using simulated::Pixel;
using simulated::toPixel;

BedBox boxOf(const Print& print, int32_t inset)
{
    const bool right = print.corner == Corner::kTopRight || print.corner == Corner::kBottomRight;
    const bool bottom = print.corner == Corner::kBottomLeft || print.corner == Corner::kBottomRight;
    const int32_t across = print.across + inset, down = print.down + inset;
    const int32_t left = right ? kLetterWidth - across - print.width : across;
    const int32_t top = bottom ? kLetterHeight - down - print.height : down;
    return {left, top, left + print.width, top + print.height};
}

Picture letterBed(const std::vector<Print>& prints, int32_t inset, Srgb bareColour, double noise)
{
    // The sum of three uniform grains, each as wide as twice the noise, has the noise as its standard deviation.
    std::mt19937 random;
    const auto grain = [&] { return (random() / 0x1p32 - 0.5) * 2 * noise; };
    std::array<Pixel, 4096> bare;
    for (Pixel& pixel : bare) {
        Srgb noisy = bareColour;
        for (double& channel : noisy)
            channel += grain() + grain() + grain();
        pixel = toPixel(srgbColor(noisy[0], noisy[1], noisy[2]));
    }
    std::vector<Pixel> pixels(size_t(kLetterWidth) * kLetterHeight);
    for (Pixel& pixel : pixels)
        pixel = bare[random() % bare.size()];

    for (const Print& print : prints) {
        const BedBox box = boxOf(print, inset);
        const Picture& picture = print.picture;
        const std::span source = picture.pixels();
        for (int32_t y = 0; y < print.height; ++y) {
            for (int32_t x = 0; x < print.width; ++x) {
                const int64_t sourceX = int64_t(x) * picture.width() / print.width,
                              sourceY = int64_t(y) * picture.height() / print.height;
                pixels[size_t(box.top + y) * kLetterWidth + box.left + x] = source[sourceY * picture.width() + sourceX];
            }
        }
    }
    return {kLetterWidth, kLetterHeight, 300, 300, std::move(pixels)};
}

Picture nightPhoto(int32_t variant)
{
    constexpr int32_t kWidth = 400, kHeight = 500;
    std::mt19937 layout(uint32_t(variant) + 1);
    const auto between = [&](double from, double to) { return from + (to - from) * (layout() / 0x1p32); };
    const double moonX = between(60, 340), moonY = between(50, 200), moonRadius = between(18, 30);
    std::array<int32_t, kWidth / 20> roofs;  // buildings 20 pixels wide
    for (int32_t& roof : roofs)
        roof = int32_t(between(300, 430));
    return {kWidth, kHeight, 100, [=, random = std::mt19937(uint32_t(variant) + 100)](int32_t x, int32_t y) mutable {
                const double grain = (random() / 0x1p32 - 0.5) * 3;
                const int32_t roof = roofs[size_t(x / 20)];
                if (y >= roof) {
                    const bool window = x % 20 >= 6 && x % 20 < 14 && y % 16 >= 8 && y > roof + 8 && y < kHeight - 12 &&
                                        (x / 20 * 7 + y / 16 * 3 + variant) % 5 == 0;
                    return toPixel(window ? srgbColor(250, 210, 120) : srgbColor(6 + grain, 6 + grain, 8 + grain));
                }
                if (std::hypot(x - moonX, y - moonY) < moonRadius)
                    return toPixel(srgbColor(235 + grain, 232, 210));
                if ((x * 31 + y * 17 + variant * 13) % 997 == 0)
                    return toPixel(srgbColor(220, 220, 230));
                const double sky = 8 + 14.0 * y / kHeight + grain;
                return toPixel(srgbColor(sky, sky * 1.2, sky * 2.4));
            }};
}

simulated::Color srgbColor(double red, double green, double blue)
{
    const auto linear = [](double coded) { return static_cast<float>(simulated::srgbToLinear(coded / 255)); };
    return {linear(red), linear(green), linear(blue)};
}

}  // namespace dravix::test
