/*
 * Each pixel goes through two classifiers: one takes hue, saturation and lightness from the top 8
 * bits of its linear samples, the other sorts its sRGB-encoded samples into a single tone. Both
 * work in integers and add to the counts already there, so a pass may feed its pixels in any
 * number of pieces. Nothing here resets the counts; a new pass needs a fresh census.
 */
#include "analysis/image_type/pixel_census.h"

#include <algorithm>
#include <cstdlib>

#include "pipeline/srgb_curve.h"

namespace dravix {
namespace {

// In 8-bit levels.
constexpr int kLeastChroma = 15;  // a pixel with less has no hue
constexpr int kMidLightness = 127;
constexpr int kPaperLightnessFrom = 178;
constexpr int kPaperLightnessBelow = 229;

// Saturation is kept in 1/1024, so 307 is 30 percent and 512 is 50.
constexpr int kFullSaturation = 1024;
constexpr int kDullBelow = 307;
constexpr int kSaturatedFrom = 512;

constexpr int kStepsPerDegree = 20;
constexpr int kStepsPerSextant = 60 * kStepsPerDegree;

// In degrees.
constexpr int kYellowishFrom = 30;
constexpr int kYellowishBelow = 90;
constexpr int kWarmBelow = 60;

// In encoded 16-bit levels.
constexpr int kWhiteAbove = 52429;
constexpr int kBlackBelow = 16384;
constexpr int kLightAbove = 41288;
constexpr int kStrongDeviation = 2294;
constexpr int kWeakDeviation = 816;

// Degrees from red through yellow. The samples must not all be equal.
int hueOf(int red, int green, int blue, int highest, int chroma)
{
    // Multiplying before dividing keeps a twentieth of a degree. Red 200, green 150, blue 100 give
    // 50 * 1200 / 100 = 600 steps, or 30 degrees.
    const auto stepsFrom = [chroma](int sextant, int difference) {
        return sextant * kStepsPerSextant + difference * kStepsPerSextant / chroma;
    };
    const int steps = red == highest     ? stepsFrom(0, green - blue)
                      : green == highest ? stepsFrom(2, blue - red)
                                         : stepsFrom(4, red - green);
    const int degrees = steps / kStepsPerDegree;
    return degrees < 0 ? degrees + 360 : degrees;
}

// For 8-bit samples.
void classifyHue(HueCounts& counts, int red, int green, int blue)
{
    const auto [lowest, highest] = std::minmax({red, green, blue});
    const int chroma = highest - lowest;
    const int sum = highest + lowest;
    const int lightness = sum / 2;
    const bool lightAsPaper = lightness >= kPaperLightnessFrom && lightness < kPaperLightnessBelow;

    ++counts.total;
    // Near-greys leave here, which also keeps a chroma of 0 away from the divisions below. They
    // count as dull, and as warm when as light as paper.
    if (chroma < kLeastChroma) {
        ++counts.hueless;
        ++counts.dull;
        counts.warmLight += lightAsPaper;
        return;
    }

    // With a chroma of at least 15 neither divisor can be 0. Samples 200, 150, 100 give 100 * 1024
    // / 210 = 487, neither dull nor saturated.
    const int saturation = chroma * kFullSaturation / (lightness <= kMidLightness ? sum : 2 * UINT8_MAX - sum);
    const int hue = hueOf(red, green, blue, highest, chroma);
    counts.dull += saturation < kDullBelow;
    counts.saturated += saturation >= kSaturatedFrom;
    counts.yellowish += hue >= kYellowishFrom && hue < kYellowishBelow;
    counts.warmLight += lightAsPaper && hue < kWarmBelow;
}

// For encoded 16-bit samples.
void classifyTone(ToneCounts& counts, int red, int green, int blue)
{
    const int luma = (3 * red + 6 * green + blue) / 10;
    const auto twoDeviateBy = [&](int limit) {
        return (std::abs(red - luma) > limit) + (std::abs(green - luma) > limit) + (std::abs(blue - luma) > limit) >= 2;
    };

    // The first match wins, so a tinted pixel whose three samples all exceed the white limit is
    // white, not coloured.
    if (std::min({red, green, blue}) > kWhiteAbove)
        ++counts.white;
    else if (std::max({red, green, blue}) < kBlackBelow)
        ++counts.black;
    else if (twoDeviateBy(kStrongDeviation))
        ++counts.strongColor;
    else if (twoDeviateBy(kWeakDeviation))
        ++counts.weakColor;
    else if (luma > kLightAbove)
        ++counts.light;
    else
        ++counts.midtone;
}

}  // namespace

void PixelCensus::add(std::span<const uint16_t> samples)
{
    const Ttonemap& encoded = srgbCurve();
    // Comparing i + 2 with the size copes with an empty span and drops an incomplete last pixel.
    for (size_t i = 0; i + 2 < samples.size(); i += 3) {
        const int red = samples[i], green = samples[i + 1], blue = samples[i + 2];
        classifyHue(hues, red >> 8, green >> 8, blue >> 8);
        classifyTone(tones, encoded[red], encoded[green], encoded[blue]);
    }
}

}  // namespace dravix
