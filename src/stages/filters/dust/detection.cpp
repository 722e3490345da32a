#include "stages/filters/dust/detection.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace dravix {
namespace {

constexpr int kTilesAcross = 10;            // along the shorter side
constexpr int kBorderBeyondRadius = 2;      // pixels
constexpr double kLimitSteepness = 5.0;     // how fast the limit follows the brightness of the ground
constexpr double kLowestLimitShare = 0.25;  // of the threshold; the highest limit is twice that
constexpr double kMarksPerVolume = 0.25;    // for each pixel of a tile's side and of the radius
constexpr double kFlatGuard = 0.01;         // keeps the likeness of two flat windows at 1

// Exact sums over a group of samples.
struct Moments {
    uint32_t count = 0;
    uint32_t sum = 0;
    uint64_t squares = 0;

    void add(uint32_t sample)
    {
        ++count;
        sum += sample;
        squares += sample * sample;
    }

    double mean() const { return static_cast<double>(sum) / count; }
    double variance() const { return static_cast<double>(squares) / count - mean() * mean(); }

    double sampleDeviation() const
    {
        const double total = sum;
        return std::sqrt((static_cast<double>(squares) - total * total / count) / (count - 1));
    }
};

Moments momentsAround(const GreyPlane& plane, int x, int y, int radius)
{
    Moments moments;
    for (int row = y - radius; row <= y + radius; ++row) {
        for (int column = x - radius; column <= x + radius; ++column)
            moments.add(plane[row][column]);
    }
    return moments;
}

// The score that a pixel must exceed, by the median there. It is lowest where a speck has least room to stand out.
std::vector<double> limitsByMedian(const DustSettings& settings)
{
    const double steepness = settings.darkSpecks ? -kLimitSteepness : kLimitSteepness;
    std::vector<double> limits(kMaxSample + 1);
    for (int median = 0; median <= kMaxSample; ++median) {
        const double aboveMiddle = median / (kMaxSample + 1.0) - 0.5;
        const double room = 1 / (std::exp(aboveMiddle * steepness) + 1);
        limits[median] = (room + 1) * (kLowestLimitShare * settings.threshold);
    }
    return limits;
}

// From 0, where the median has kept the window's contrast, to 1, where it has removed all of it.
double contrastRemoved(const GreyPlane& luminance, const GreyPlane& median, int x, int y, int radius)
{
    const double before = momentsAround(luminance, x, y, radius).sampleDeviation();
    const double after = momentsAround(median, x, y, radius).sampleDeviation();
    return 1 - (2 * before * after + kFlatGuard) / (before * before + after * after + kFlatGuard);
}

void markCandidates(MarkPlane& marks, int radius, int reach)
{
    for (int y = radius; y < marks.height() - radius; ++y) {
        for (int x = radius; x < marks.width() - radius; ++x) {
            if (marks[y][x] != Mark::kDamaged)
                continue;
            for (int row = y - reach; row <= y + reach; ++row)
                std::replace(&marks[row][x - reach], &marks[row][x + reach + 1], Mark::kSound, Mark::kCandidate);
        }
    }
}

// Takes the sound and the suspect pixels around a candidate as two normal distributions, and asks which it fits.
bool belongsToDamage(const MarkPlane& marks, const GreyPlane& luminance, int x, int y, int radius)
{
    Moments sound;
    Moments suspect;
    for (int row = y - radius; row <= y + radius; ++row) {
        for (int column = x - radius; column <= x + radius; ++column)
            (marks[row][column] == Mark::kSound ? sound : suspect).add(luminance[row][column]);
    }
    if (sound.count == 0 || sound.variance() == 0 || suspect.variance() == 0)
        return false;

    const auto logLikelihood = [&](const Moments& group) {
        const double share = static_cast<double>(group.count) / (sound.count + suspect.count);
        const double distance = luminance[y][x] - group.mean();
        const double variance = group.variance();
        return std::log(share) - distance * distance * 0.5 / variance - 0.5 * std::log(std::abs(variance));
    };
    return logLikelihood(sound) <= logLikelihood(suspect);
}

}  // namespace

bool canDetectDust(const DustSettings& settings, int width, int height)
{
    const int size = settings.kernelSize;
    return size >= kMinDustKernel && size <= kMaxDustKernel && size % 2 == 1 && std::min(width, height) >= kTilesAcross;
}

bool markOutliers(MarkPlane& marks, const GreyPlane& luminance, const GreyPlane& median, const DustSettings& settings,
                  const RowObserver& proceed)
{
    const std::vector<double> limits = limitsByMedian(settings);
    const int radius = settings.radius();
    const int border = radius + kBorderBeyondRadius;
    const int direction = settings.darkSpecks ? -1 : 1;

    for (int y = border; y < marks.height() - border; ++y) {
        if (!proceed(y))
            return false;
        for (int x = border; x < marks.width() - border; ++x) {
            const int excess = std::max(direction * (luminance[y][x] - median[y][x]), 0);
            const double limit = limits[median[y][x]];
            // The score is a share of the excess, so the first test spares nearly every pixel the second.
            if (excess > limit && contrastRemoved(luminance, median, x, y, radius) * excess > limit)
                marks[y][x] = Mark::kDamaged;
        }
    }
    return true;
}

void clearCrowdedTiles(MarkPlane& marks, const DustSettings& settings)
{
    if (settings.volume < 0)
        return;
    const int side = std::min(marks.width(), marks.height()) / kTilesAcross;
    const auto allowed = truncateTo<int64_t>(side * settings.radius() * kMarksPerVolume * settings.volume);

    for (int top = 0; top < marks.height(); top += side) {
        const int bottom = std::min(top + side, marks.height());
        for (int left = 0; left < marks.width(); left += side) {
            const int right = std::min(left + side, marks.width());
            int64_t count = 0;
            for (int y = top; y < bottom; ++y)
                count += std::count(marks[y] + left, marks[y] + right, Mark::kDamaged);
            for (int y = top; count > allowed && y < bottom; ++y)
                std::fill(marks[y] + left, marks[y] + right, Mark::kSound);
        }
    }
}

bool growMarks(MarkPlane& marks, const GreyPlane& luminance, int radius, const RowObserver& proceed)
{
    const int reach = radius / 2;
    if (reach == 0)
        return true;
    markCandidates(marks, radius, reach);

    for (int y = radius; y < marks.height() - radius; ++y) {
        if (!proceed(y))
            return false;
        for (int x = radius; x < marks.width() - radius; ++x) {
            if (marks[y][x] == Mark::kCandidate)
                marks[y][x] = belongsToDamage(marks, luminance, x, y, radius) ? Mark::kDamaged : Mark::kSound;
        }
    }
    return true;
}

}  // namespace dravix
