/*
 * Adds to each sample a correction looked up by its Laplacian, which is four times the sample less
 * its four neighbours. laplacianGain turns a strength into the gain from which a CorrectionTable
 * is built. applyLaplacian takes one such table per channel, copies the margins and filters the
 * rest in chunks.
 */
#include "stages/filters/kernels/laplacian.h"

#include <array>
#include <cmath>

#include "platform/numeric.h"

namespace dravix {
namespace {

constexpr int kLeastSidePixels = 5;
constexpr double kStrengthExponent = 1.5;
constexpr double kSofteningShare = -0.5;
constexpr int kMaxCorrection = 16384;

// Whole pixels of either kind, and few enough to stay in the first-level cache.
constexpr int kChunkSamples = 768;

// The look-up has a loop of its own, so that the arithmetic before and after it vectorises.
template <int kChannels>
void filterChunk(uint16_t* out, const uint16_t* above, const uint16_t* centre, const uint16_t* below, int count,
                 std::span<const CorrectionTable* const> tables)
{
    std::array<int32_t, kChunkSamples> laplacians;
    for (int i = 0; i < count; ++i) {
        const int neighbours = centre[i - kChannels] + centre[i + kChannels] + above[i] + below[i];
        // The raw value can reach four times the sample range, so the clamp keeps it inside the
        // table.
        laplacians[i] = std::clamp(4 * centre[i] - neighbours, -kMaxSample, kMaxSample);
    }

    std::array<int16_t, kChunkSamples> corrections;
    for (int i = 0; i < count; i += kChannels) {
        for (int channel = 0; channel < kChannels; ++channel)
            corrections[i + channel] = (*tables[channel])[laplacians[i + channel]];
    }

    for (int i = 0; i < count; ++i)
        out[i] = clampSample(centre[i] + corrections[i]);
}

}  // namespace

bool suitsLaplacian(const TimageFormat& format)
{
    return format.hasWorkingSamples() && std::min(format.m_width, format.m_height) >= kLeastSidePixels;
}

double laplacianGain(int strength, const TimageFormat& format)
{
    // The sign is applied afterwards, because a negative base with a fractional exponent gives
    // NaN. Strength 25 gives 0.125, 100 gives 1 and -100 gives -0.5.
    double gain = std::pow(std::abs(static_cast<double>(strength)) * 0.01, kStrengthExponent);
    if (strength < 0)
        gain *= kSofteningShare;
    return format.m_preview ? gain * std::sqrt(format.m_scale) : gain;
}

CorrectionTable::CorrectionTable(double gain) : m_corrections(2 * kZeroIndex)
{
    // The two halves mirror each other about -0.5, so a Laplacian of -1 corrects as little as one of 0.
    const int sign = gain < 0 ? -1 : 1;
    for (int magnitude = 0; magnitude < kZeroIndex; ++magnitude) {
        // The cap keeps the correction within int16_t. At gain 0.5, a Laplacian of 5 gives 2, and
        // its mirror, -6, gives -2.
        const int correction = sign * std::min(truncateTo(magnitude * std::abs(gain)), kMaxCorrection);
        m_corrections[kZeroIndex + magnitude] = static_cast<int16_t>(correction);
        m_corrections[kZeroIndex - 1 - magnitude] = static_cast<int16_t>(-correction);
    }
}

// The output must not be the centre row itself, since a chunk reads the pixel before it, which the
// previous chunk has already written.
void applyLaplacian(Row out, const ThreeRows& rows, std::span<const CorrectionTable* const> tables, int leftMargin,
                    int rightMargin)
{
    const auto channels = static_cast<int>(tables.size());
    const auto filter = channels == kRgbChannels ? filterChunk<kRgbChannels> : filterChunk<1>;
    const auto [begin, end] = copyMargins(out, rows.centre, channels, leftMargin, rightMargin);
    // The chunk size is a multiple of three, so each chunk begins on a pixel's first channel and
    // the tables stay matched to their channels.
    for (int i = begin; i < end; i += kChunkSamples)
        filter(&out[i], &rows.above[i], &rows.centre[i], &rows.below[i], std::min(kChunkSamples, end - i), tables);
}

}  // namespace dravix
