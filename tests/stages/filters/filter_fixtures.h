#pragma once

#include <gmock/gmock.h>

#include <random>

#include "support/stage_fixtures.h"

namespace dravix::test {

// One pass of a stage over an image.
inline Image filtered(Transform& stage, const Image& image)
{
    ImageSource source(stage.root(), image);
    stage.connect(&source);
    return runPass(stage);
}

inline bool leavesAlone(Transform& stage, const Image& image) { return filtered(stage, image).bytes == image.bytes; }

// Grey, `left` up to the middle and `right` from there on.
inline Image step(int left, int right, int width = 8, int height = 6)
{
    return Image::grey(width, height, [=](int x, int) { return x < width / 2 ? left : right; });
}

// Grey, with one pixel in the middle that differs.
inline Image dot(int ground, int value, int side = 9)
{
    return Image::grey(side, side, [=](int x, int y) { return x == side / 2 && y == side / 2 ? value : ground; });
}

// Colour noise between two levels; the same on every run.
inline Image noise(int width, int height, int lowest = 0, int highest = kMaxSample)
{
    std::minstd_rand random(1);
    const auto next = [&] { return lowest + static_cast<int>(random() % (highest - lowest + 1)); };
    return Image::rgb(width, height, [&](int, int) { return Rgb{next(), next(), next()}; });
}

inline Image channelOf(const Image& image, int channel)
{
    return Image::grey(image.width(), image.height(), [&](int x, int y) { return image.at(x, y, channel); });
}

inline std::vector<int> rowOf(const Image& image, int y)
{
    std::vector<int> samples;
    for (int x = 0; x < image.width(); ++x)
        samples.push_back(image.at(x, y));
    return samples;
}

// The stage filters each channel of a colour image as it would that channel alone.
inline void expectChannelsFilteredApart(Transform& stage, const Image& image)
{
    const Image colour = filtered(stage, image);
    EXPECT_NE(colour.bytes, image.bytes);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_EQ(channelOf(colour, channel).bytes, filtered(stage, channelOf(image, channel)).bytes) << channel;
}

}  // namespace dravix::test
