#include "support/simulated/letter_beds.h"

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

Picture letterBed(const std::vector<Print>& prints, int32_t inset, Srgb bareColour)
{
    std::mt19937 random;
    const auto grain = [&] { return (random() / 0x1p32 - 0.5) * 4; };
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

simulated::Color srgbColor(double red, double green, double blue)
{
    const auto linear = [](double coded) { return static_cast<float>(simulated::srgbToLinear(coded / 255)); };
    return {linear(red), linear(green), linear(blue)};
}

}  // namespace dravix::test
