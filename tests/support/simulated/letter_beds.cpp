/*
 * Paints test pictures pixel by pixel: a letter-size bed with prints laid on it, and a night
 * photo. For a bed, each print's corner and distances become an upright box, and the print is then
 * sampled through its turn into that box. The random generators have fixed seeds, so the same
 * arguments give the same picture on every run.
 */
#include "support/simulated/letter_beds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace dravix::test {

using simulated::Picture;
using simulated::Pixel;
using simulated::toPixel;

namespace {

struct Turn {
    double cosine, sine;

    explicit Turn(double degrees)
        : cosine(std::cos(degrees * std::numbers::pi / 180)), sine(std::sin(degrees * std::numbers::pi / 180))
    {
    }
};

// The size of the upright box around the turned print, in whole pixels.
std::array<int32_t, 2> extentOf(const Print& print)
{
    const Turn turn(print.turn);
    const double width = print.width, height = print.height;
    // A print of 100 by 200 turned by 90 degrees gives 200 by 100. The absolute values keep the
    // size positive for any angle.
    return {int32_t(std::lround(width * std::abs(turn.cosine) + height * std::abs(turn.sine))),
            int32_t(std::lround(width * std::abs(turn.sine) + height * std::abs(turn.cosine)))};
}

Pixel blend(Pixel under, Pixel over, double cover)
{
    // The difference is taken as int, so a darker print works too: 1000 under 200 at a cover of
    // 0.25 gives 800.
    const auto mix = [=](uint16_t below, uint16_t above) {
        return uint16_t(std::lround(below + (above - below) * cover));
    };
    return {mix(under.red, over.red), mix(under.green, over.green), mix(under.blue, over.blue)};
}

// Each bed pixel takes the print's pixel at its centre; a pixel on the print's outline mixes it with the bed by the
// share that the print covers, as a sensor's pixel does.
void lay(std::vector<Pixel>& bed, const Print& print, const BedBox& box)
{
    const Picture& picture = print.picture;
    const std::span source = picture.pixels();
    const Turn turn(print.turn);
    const double centreX = (box.left + box.right) / 2.0, centreY = (box.top + box.bottom) / 2.0;
    // The box is rounded to whole pixels, so the loop looks one pixel beyond it, and stops at the
    // edges of the bed.
    for (int32_t y = std::max(box.top - 1, 0); y < std::min(box.bottom + 1, kLetterHeight); ++y) {
        for (int32_t x = std::max(box.left - 1, 0); x < std::min(box.right + 1, kLetterWidth); ++x) {
            const double dx = x + 0.5 - centreX, dy = y + 0.5 - centreY;
            // Turns the offset from the print's centre back by the print's angle, so that u and v
            // run along its own width and height.
            const double u = dx * turn.cosine + dy * turn.sine, v = dy * turn.cosine - dx * turn.sine;
            // The distance to the nearest side, positive inside the print. Half a pixel or more
            // outside, nothing is covered.
            const double depth = std::min(print.width / 2.0 - std::abs(u), print.height / 2.0 - std::abs(v));
            if (depth <= -0.5)
                continue;
            // Level, the print's pixels lie on the bed's, and each takes the picture's pixel at its top left corner.
            const auto sampleOf = [](double along, int32_t length, int32_t samples) {
                // For a width of 4 and 8 samples, the second pixel has along = -0.5 and takes
                // sample (-0.5 + 2 - 0.5) * 8 / 4 = 2. Pixels on the outline can fall just outside
                // the picture, so the index is clamped.
                return std::clamp(int64_t(std::floor((along + length / 2.0 - 0.5) * samples / length)), int64_t{0},
                                  int64_t{samples} - 1);
            };
            const int64_t sourceX = sampleOf(u, print.width, picture.width()),
                          sourceY = sampleOf(v, print.height, picture.height());
            Pixel& pixel = bed[size_t(y) * kLetterWidth + x];
            // A pixel centred on the outline is half covered, and from half a pixel inside the
            // print covers it fully.
            pixel = blend(pixel, source[sourceY * picture.width() + sourceX], std::min(depth + 0.5, 1.0));
        }
    }
}

}  // namespace

BedBox boxOf(const Print& print, int32_t inset)
{
    const bool right = print.corner == Corner::kTopRight || print.corner == Corner::kBottomRight;
    const bool bottom = print.corner == Corner::kBottomLeft || print.corner == Corner::kBottomRight;
    const int32_t across = print.across + inset, down = print.down + inset;
    const auto [width, height] = extentOf(print);
    // From the right, a print 600 wide and 100 across spans 1850 to 2450 of the 2550 columns.
    const int32_t left = right ? kLetterWidth - across - width : across;
    const int32_t top = bottom ? kLetterHeight - down - height : down;
    return {left, top, left + width, top + height};
}

Picture letterBed(const std::vector<Print>& prints, int32_t inset, Srgb bareColour, double noise)
{
    // The sum of three uniform grains, each as wide as twice the noise, has the noise as its standard deviation.
    std::mt19937 random;
    const auto grain = [&] { return (random() / 0x1p32 - 0.5) * 2 * noise; };
    // The bed has over eight million pixels. Each picks one of these 4096 noisy colours, so the
    // costly conversion from sRGB runs only 4096 times.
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

    // Prints are laid in order, so a later one covers an earlier one where they overlap.
    for (const Print& print : prints)
        lay(pixels, print, boxOf(print, inset));
    return {kLetterWidth, kLetterHeight, 300, 300, std::move(pixels)};
}

Picture nightPhoto(int32_t variant)
{
    constexpr int32_t kWidth = 400, kHeight = 500;
    std::mt19937 layout(uint32_t(variant) + 1);
    const auto between = [&](double from, double to) { return from + (to - from) * (layout() / 0x1p32); };
    // The draws come from one sequence, so adding or reordering any of them changes the layout of
    // every variant.
    const double moonX = between(60, 340), moonY = between(50, 200), moonRadius = between(18, 30);
    std::array<int32_t, kWidth / 20> roofs;  // buildings 20 pixels wide
    for (int32_t& roof : roofs)
        roof = int32_t(between(300, 430));
    return {kWidth, kHeight, 100, [=, random = std::mt19937(uint32_t(variant) + 100)](int32_t x, int32_t y) mutable {
                // The grain is drawn before any branch, so each pixel uses up exactly one number
                // whatever it shows.
                const double grain = (random() / 0x1p32 - 0.5) * 3;
                const int32_t roof = roofs[size_t(x / 20)];
                if (y >= roof) {
                    // Windows are 8 by 8 pixels in cells of 20 by 16, kept clear of the roof line
                    // and the bottom edge. The last condition lights about one in five.
                    const bool window = x % 20 >= 6 && x % 20 < 14 && y % 16 >= 8 && y > roof + 8 && y < kHeight - 12 &&
                                        (x / 20 * 7 + y / 16 * 3 + variant) % 5 == 0;
                    return toPixel(window ? srgbColor(250, 210, 120) : srgbColor(6 + grain, 6 + grain, 8 + grain));
                }
                // The moon is tested before the stars, so no star shines through it.
                if (std::hypot(x - moonX, y - moonY) < moonRadius)
                    return toPixel(srgbColor(235 + grain, 232, 210));
                if ((x * 31 + y * 17 + variant * 13) % 997 == 0)
                    return toPixel(srgbColor(220, 220, 230));
                // The sky brightens downwards: without grain, 8 at the top and 15 at row 250.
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
