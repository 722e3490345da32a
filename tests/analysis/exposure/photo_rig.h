// A photo stage behind a source, on a bus of its own, and pictures whose histograms are known.
#pragma once

#include <gmock/gmock.h>

#include <cmath>

#include "analysis/exposure/negative/negative_stage.h"
#include "analysis/exposure/positive/print_stage.h"
#include "analysis/exposure/positive/transparency_stage.h"
#include "support/stage_fixtures.h"

namespace dravix::test {

// Every part of the picture holds the shades from 0 to 1 evenly.
inline Image evenlySpread(const std::function<Rgb(double shade)>& colorOf)
{
    constexpr int kWidth = 160, kHeight = 120;
    // Pixel n takes the fraction of n times this ratio: 0, 0.618, 0.236, 0.854 and so on.
    // Neighbours differ widely, yet any longer stretch of pixels fills 0 to 1 almost evenly, so a
    // selection sees the same histogram as the whole.
    constexpr double kGoldenRatio = 0.6180339887498949;
    return Image::rgb(kWidth, kHeight,
                      [&](int x, int y) { return colorOf(std::fmod((y * kWidth + x) * kGoldenRatio, 1)); });
}

inline Image ramp(double darkest, double lightest, const PerChannel<double>& tint = {1, 1, 1})
{
    // The tint scales both ends: 500 to 10000 with a tint of 0.8 runs from 400 to 8000.
    return evenlySpread([&](double shade) {
        const double level = std::lerp(darkest, lightest, shade);
        return Rgb{int(level * tint[0]), int(level * tint[1]), int(level * tint[2])};
    });
}

inline Image flatColor(Rgb color)
{
    return Image::rgb(16, 16, [&](int, int) { return color; });
}

inline Image greenChannelOf(const Image& image)
{
    // Channel 1 is green, as the samples are in the order red, green, blue.
    return Image::grey(image.width(), image.height(), [&](int x, int y) { return image.at(x, y, 1); });
}

inline PerChannel<double> channelMeans(const Image& image)
{
    PerChannel<double> means{};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            for (int channel = 0; channel < 3; ++channel)
                means[channel] += double(image.at(x, y, channel)) / (image.width() * image.height());
    return means;
}

// From the lowest channel mean to the highest, as a share of their mean.
inline double castOf(const Image& image)
{
    const PerChannel<double> means = channelMeans(image);
    // Dividing by the mean makes the cast independent of brightness, but needs a picture that is
    // not all black.
    return (std::ranges::max(means) - std::ranges::min(means)) / meanOf(means);
}

// Source and stage are built on the bus, so it must stay declared before them: it is then made
// first and destroyed last. The starting parameters are on the bus by the time the stage is
// constructed.
template <class Stage>
struct PhotoRig {
    FakeBus bus{{kParamCurrentPage, 1},
                {kParamCurrentPhoto, 1},
                {kParamRunState, kRunReprocess},
                {kParamPhotoNegativeEnabled, std::is_same_v<Stage, TphotNeg>}};
    ImageSource source{bus.root(), {}};
    Stage stage{bus.root()};

    Image pass(const Image& image)
    {
        source.image = image;
        // Connects anew for every pass, since a test may have put a source of its own before the
        // stage.
        stage.connect(&source);
        return runPass(stage);
    }

    // This is a full pass, so a request that is still pending would be measured on the flat
    // colour.
    Rgb toned(Rgb color) { return pass(flatColor(color)).rgbAt(0, 0); }

    void request(AnalysisRequest wanted = {true, true})
    {
        // Both flags are written, so a kind of analysis that is not wanted is also withdrawn if it
        // was pending.
        bus.put(kParamAutoExposurePending, wanted.exposure);
        bus.put(kParamAutoColorPending, wanted.color);
    }

    // Returns the picture as the next pass tones it.
    Image analyse(const Image& image, AnalysisRequest wanted = {true, true})
    {
        request(wanted);
        // This pass measures with the old settings still in force, so its picture is dropped.
        pass(image);
        return pass(image);
    }

    void restoreFadedColor()
    {
        bus.put(kParamAutoFadedColorEnabled, true);
        // The stage is told directly as well as through the bus parameter.
        stage.setFadedColor(true);
    }

    void turnToPhoto(int photo)
    {
        // The record goes by the current photo, so storing comes before the switch and recalling
        // after it. Stored later, the old photo's settings would land in the new photo's record.
        bus.fire(kParamStoreRecord);
        bus.put(kParamCurrentPhoto, photo);
        bus.fire(kParamRecallRecord);
    }

    int highlight() const { return bus.getParam(kParamHighlight); }
    int shadow() const { return bus.getParam(kParamShadow); }
    int midtone() const { return bus.getParam(kParamMidtoneGamma); }
    std::array<int, 3> adjustments() const { return {highlight(), shadow(), midtone()}; }
    Hue hue() const { return {bus.getParamDouble(kParamMidtoneHueX), bus.getParamDouble(kParamMidtoneHueY)}; }
    // The hue is a vector, and its length is the strength of the correction: (0.6, 0.8) has length
    // 1.
    double hueLength() const { return std::hypot(hue().x, hue().y); }
};

}  // namespace dravix::test
