#include "stages/tone/threshold/threshold_kernels.h"

#include <emmintrin.h>

#include <ranges>

#include "platform/numeric.h"

namespace dravix {
namespace {

constexpr size_t kBitsPerByte = 8;

constexpr int64_t kMinPixelsToJudge = 101;
// The share of the pixels, at either end of the histogram, that is taken for ink and for paper.
constexpr double kTailShare = 0.02;
constexpr double kSparseInkTailShare = 0.005;
constexpr int kPaperWeightPercent = 49;

// Eight samples against the threshold. SSE2 compares signed words only, hence the flipped sign bits.
uint8_t whiteBits(const uint16_t* samples, uint16_t threshold)
{
    constexpr int kReversed = _MM_SHUFFLE(0, 1, 2, 3);
    const __m128i signBits = _mm_set1_epi16(INT16_MIN);
    const __m128i levels = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples)), signBits);
    __m128i white = _mm_cmpgt_epi16(levels, _mm_xor_si128(_mm_set1_epi16(static_cast<int16_t>(threshold)), signBits));
    // The mask takes the first lane into its lowest bit, and the first pixel belongs in the highest.
    white = _mm_shufflehi_epi16(_mm_shufflelo_epi16(white, kReversed), kReversed);
    white = _mm_shuffle_epi32(white, _MM_SHUFFLE(1, 0, 3, 2));
    return static_cast<uint8_t>(_mm_movemask_epi8(_mm_packs_epi16(white, white)));
}

// How many bins are passed before the running sum reaches the wanted count.
int binsBefore(std::ranges::range auto&& bins, int64_t wanted)
{
    int passed = 0;
    for (const uint32_t count : bins) {
        wanted -= count;
        if (wanted <= 0)
            break;
        ++passed;
    }
    return passed;
}

}  // namespace

void thresholdToBits(std::span<const uint16_t> samples, uint16_t threshold, std::span<uint8_t> out)
{
    const size_t wholeBytes = samples.size() / kBitsPerByte;
    for (size_t i = 0; i < wholeBytes; ++i)
        out[i] = whiteBits(&samples[i * kBitsPerByte], threshold);

    if (const auto rest = samples.subspan(wholeBytes * kBitsPerByte); !rest.empty()) {
        uint16_t padded[kBitsPerByte] = {};
        std::ranges::copy(rest, padded);
        out[wholeBytes] = whiteBits(padded, threshold);
    }
}

void thresholdToNibbles(std::span<const uint16_t> samples, uint16_t threshold, std::span<uint8_t> out)
{
    for (size_t x = 0; x < samples.size(); x += 2) {
        const bool firstWhite = samples[x] > threshold;
        const bool secondWhite = x + 1 < samples.size() && samples[x + 1] > threshold;
        out[x / 2] = (firstWhite ? 0xF0 : 0) | (secondWhite ? 0x0F : 0);
    }
}

uint16_t automaticThreshold(std::span<const uint32_t> histogram, int64_t pixelCount, uint16_t baseThreshold)
{
    if (pixelCount < kMinPixelsToJudge)
        return baseThreshold;

    int64_t tail = roundHalfUp(static_cast<double>(pixelCount) * kTailShare);
    int ink = binsBefore(histogram, tail);
    if (ink > baseThreshold) {
        // That is still paper: the page carries little ink, so look further out.
        tail = roundHalfUp(static_cast<double>(pixelCount) * kSparseInkTailShare);
        ink = binsBefore(histogram, tail);
    }
    const int paper = kMaxSample - binsBefore(histogram | std::views::reverse, tail);
    return clampSample((kPaperWeightPercent * paper + (100 - kPaperWeightPercent) * ink) / 100);
}

}  // namespace dravix
