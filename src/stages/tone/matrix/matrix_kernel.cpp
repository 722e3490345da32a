#include "stages/tone/matrix/matrix_kernel.h"

#include <emmintrin.h>

namespace dravix {
namespace {

int64_t rowProduct(const TfixedMatrix& matrix, size_t row, const std::array<int64_t, kRgbChannels>& pixel)
{
    const int32_t* weights = &matrix[row * kRgbChannels];
    return (weights[0] * pixel[0] + weights[1] * pixel[1] + weights[2] * pixel[2]) >> kCoefficientBits;
}

uint16_t fadeIn(int64_t sample, int64_t product, TshadowBand band)
{
    const int64_t low = band.low();
    if (sample <= low)
        return static_cast<uint16_t>(sample);
    // Held to 32 bits, even the factors that a nonsensical band gives cannot overflow.
    const int64_t rise = int64_t{saturateTo(product - low)} * saturateTo(sample - low);
    return clampSample(rise / band.extent() + low);
}

// The definition of the result, for any matrix and any band.
void multiplyOneByOne(std::span<uint16_t> samples, const TfixedMatrix& matrix, TshadowBand band)
{
    for (size_t i = 0; i + kRgbChannels <= samples.size(); i += kRgbChannels) {
        const std::array<int64_t, kRgbChannels> pixel = {samples[i], samples[i + 1], samples[i + 2]};
        const bool dark = std::ranges::max(pixel) < band.high();
        for (size_t row = 0; row < kRgbChannels; ++row) {
            const int64_t product = rowProduct(matrix, row, pixel);
            samples[i + row] = dark ? fadeIn(pixel[row], product, band) : clampSample(product);
        }
    }
}

// SSE2 multiplies and compares signed words only, so the vector path works on samples moved down by half their range.
constexpr int32_t kSignOffset = 0x8000;

__m128i flipSign(__m128i words) { return _mm_xor_si128(words, _mm_set1_epi16(INT16_MIN)); }

// Four pixels make a group of twelve samples, or six pairs.
constexpr size_t kGroupSamples = 12;

struct Group {
    explicit Group(const uint16_t* samples)
        : m_head(flipSign(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples)))),
          m_tail(flipSign(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 4))))
    {
    }

    __m128i m_head;  // pairs 0 to 3
    __m128i m_tail;  // pairs 2 to 5
};

// Computes four consecutive output samples of a group, one in each 32-bit lane. A pixel always lies within two
// neighbouring pairs, so a lane takes two multiply-adds, with a weight of zero on the one sample that is not its own.
class Quad {
public:
    Quad(const TfixedMatrix& matrix, size_t firstSample)
    {
        std::array<std::array<int16_t, 8>, 2> weights{};
        std::array<int32_t, 4> offsets{};
        for (size_t lane = 0; lane < offsets.size(); ++lane) {
            const size_t pixel = (firstSample + lane) / kRgbChannels;
            const size_t row = (firstSample + lane) % kRgbChannels;
            int32_t rowSum = 0;
            for (size_t column = 0; column < kRgbChannels; ++column) {
                const size_t place = pixel % 2 + column;  // odd pixels start in the middle of a pair
                weights[place / 2][2 * lane + place % 2] = static_cast<int16_t>(matrix[row * kRgbChannels + column]);
                rowSum += matrix[row * kRgbChannels + column];
            }
            offsets[lane] = (rowSum - kCoefficientOne) * kSignOffset;
        }
        m_firstWeights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights[0].data()));
        m_secondWeights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights[1].data()));
        m_offsets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets.data()));
    }

    // The results are moved down like the samples, so that packing them with signed saturation clamps them.
    __m128i multiply(__m128i firstPairs, __m128i secondPairs) const
    {
        const __m128i sums =
            _mm_add_epi32(_mm_madd_epi16(firstPairs, m_firstWeights), _mm_madd_epi16(secondPairs, m_secondWeights));
        return _mm_srai_epi32(_mm_add_epi32(sums, m_offsets), kCoefficientBits);
    }

private:
    __m128i m_firstWeights;
    __m128i m_secondWeights;
    __m128i m_offsets;
};

template <int Lane0, int Lane1, int Lane2, int Lane3>
__m128i pickPairs(__m128i pairs)
{
    return _mm_shuffle_epi32(pairs, _MM_SHUFFLE(Lane3, Lane2, Lane1, Lane0));
}

void multiplyGroup(const Group& group, const std::array<Quad, 3>& quads, uint16_t* out)
{
    const __m128i first = quads[0].multiply(pickPairs<0, 0, 0, 1>(group.m_head), pickPairs<1, 1, 1, 2>(group.m_head));
    const __m128i second = quads[1].multiply(pickPairs<1, 1, 3, 3>(group.m_head), pickPairs<0, 0, 2, 2>(group.m_tail));
    const __m128i third = quads[2].multiply(pickPairs<1, 2, 2, 2>(group.m_tail), pickPairs<2, 3, 3, 3>(group.m_tail));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), flipSign(_mm_packs_epi32(first, second)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 8), flipSign(_mm_packs_epi32(third, third)));
}

bool hasDarkPixel(const Group& group, __m128i bandTop)
{
    // Two bits a sample, so six a pixel.
    constexpr int kFirstBitOfEachPixel = 0b000001'000001'000001'000001;
    const int below = _mm_movemask_epi8(_mm_cmplt_epi16(group.m_head, bandTop)) |
                      _mm_movemask_epi8(_mm_cmplt_epi16(group.m_tail, bandTop)) << 8;
    return (below & below >> 2 & below >> 4 & kFirstBitOfEachPixel) != 0;
}

// True when no row can overflow a 32-bit lane, which holds for every matrix that makes sense.
bool fitsVectorLanes(const TfixedMatrix& matrix)
{
    constexpr int32_t kLimit = 10 * kCoefficientOne;
    return std::ranges::all_of(matrix, [](int32_t weight) { return weight >= -kLimit && weight <= kLimit; });
}

// Returns how many samples it has done: all but those of an incomplete last group.
size_t multiplyInGroups(std::span<uint16_t> samples, const TfixedMatrix& matrix, TshadowBand band)
{
    const std::array<Quad, 3> quads = {Quad(matrix, 0), Quad(matrix, 4), Quad(matrix, 8)};
    const bool hasBand = band.high() > 0;
    const __m128i bandTop = _mm_set1_epi16(saturateTo<int16_t>(band.high() - kSignOffset));

    size_t done = 0;
    for (; done + kGroupSamples <= samples.size(); done += kGroupSamples) {
        const Group group(&samples[done]);
        if (hasBand && hasDarkPixel(group, bandTop))
            multiplyOneByOne(samples.subspan(done, kGroupSamples), matrix, band);
        else
            multiplyGroup(group, quads, &samples[done]);
    }
    return done;
}

}  // namespace

void multiplyPixels(std::span<uint16_t> samples, const TfixedMatrix& matrix, TshadowBand band)
{
    if (fitsVectorLanes(matrix) && band.high() <= kMaxSample)
        samples = samples.subspan(multiplyInGroups(samples, matrix, band));
    multiplyOneByOne(samples, matrix, band);
}

}  // namespace dravix
