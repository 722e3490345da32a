/*
 * Converts rows by a chain of small steps, each from one pixel kind to a neighbouring one. The
 * constructor asks stepToward for one step after another until the wanted kind is reached, and
 * gives each step a buffer for its input. fill then pulls a source row into the first buffer and
 * runs the kernels in order, the last writing straight into the caller's row. Kernels take their
 * lengths from the spans, so the buffers must match the row size of their kind exactly.
 */
#include "codecs/kit/converted_rows.h"

#include <array>
#include <bit>
#include <cstring>

namespace dravix::kit {
namespace {

using enum PixelKind;
using In = std::span<const uint8_t>;
using Out = std::span<uint8_t>;

static_assert(std::endian::native == std::endian::little, "a sample's high byte is taken to be its second");

// Shares of 256.
constexpr uint32_t kRedWeight = 77;
constexpr uint32_t kGreenWeight = 151;
// The three weights add up to 256, so white stays white.
constexpr uint32_t kBlueWeight = 28;

// The leftmost pixel sits in the highest bits. With 1 bit per pixel, pixel 10 is in byte 1,
// shifted down by 5.
template <size_t kBits>
void unpackIndices(In in, Out out, const Palette&)
{
    constexpr size_t kPerByte = 8 / kBits;
    for (size_t x = 0; x < out.size(); ++x)
        out[x] = in[x / kPerByte] >> kBits * (kPerByte - 1 - x % kPerByte) & ((1 << kBits) - 1);
}

void lookUpColors(In in, Out out, const Palette& palette)
{
    // A palette entry must be as large as a 24-bit pixel, because it is copied whole.
    static_assert(sizeof(KitColor) == 3);
    const KitColor* colors = palette.data();
    for (size_t x = 0; x < in.size(); ++x)
        std::memcpy(&out[3 * x], &colors[in[x]], 3);
}

// Keeps the high byte and drops the low one without rounding: 0x12FF becomes 0x12.
void narrowSamples(In in, Out out, const Palette&)
{
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = in[2 * i + 1];
}

// The byte becomes the high one over a zero, so 0xAB turns into 0xAB00 and narrowSamples gives
// 0xAB back.
void widenSamples(In in, Out out, const Palette&)
{
    for (size_t i = 0; i < in.size(); ++i) {
        out[2 * i] = 0;
        out[2 * i + 1] = in[i];
    }
}

// Every byte is taken from two samples on, from its own place, or from two samples back. Choosing by masks that repeat
// with the block lets this vectorise without byte shuffles; every colour save goes through it.
template <size_t kSampleBytes>
void swapRedAndBlue(In in, Out out, const Palette&)
{
    constexpr size_t kPixel = 3 * kSampleBytes;
    constexpr size_t kReach = 2 * kSampleBytes;
    // A multiple of both pixel sizes, 3 and 6 bytes, so each block starts on a pixel and the masks
    // fit it.
    constexpr size_t kBlock = 48;
    static constexpr auto kMasks = [] {
        std::array<std::array<uint8_t, kBlock>, 3> masks{};
        for (size_t i = 0; i < kBlock; ++i)
            masks[i / kSampleBytes % 3][i] = 0xFF;
        return masks;
    }();

    const uint8_t* __restrict from = in.data();
    uint8_t* __restrict to = out.data();
    const auto swapPixel = [&](size_t at) {
        for (size_t channel = 0; channel < kPixel; channel += kSampleBytes)
            std::memcpy(to + at + channel, from + at + kReach - channel, kSampleBytes);
    };

    // The first pixel goes alone, since the block loop looks back two samples and would otherwise
    // read before the row.
    swapPixel(0);
    size_t at = kPixel;
    // The block also looks two samples ahead, which must still be inside the row. In a row of 20
    // three-byte pixels one block covers 16, and the last 3 are swapped singly.
    for (; at + kBlock + kReach <= in.size(); at += kBlock) {
        for (size_t i = 0; i < kBlock; ++i) {
            to[at + i] = (from[at + i + kReach] & kMasks[0][i]) | (from[at + i] & kMasks[1][i]) |
                         (from[at + i - kReach] & kMasks[2][i]);
        }
    }
    for (; at < in.size(); at += kPixel)
        swapPixel(at);
}

template <class Sample>
void mixToGrey(In in, Out out, const Palette&)
{
    for (size_t at = 0; at < out.size(); at += sizeof(Sample)) {
        Sample rgb[3];
        std::memcpy(rgb, &in[3 * at], sizeof rgb);
        // Adding 128 rounds to the nearest: a red of 255 alone gives 19763 / 256, so 77. The
        // largest 16-bit sum still fits 32 bits.
        const auto grey =
            static_cast<Sample>((kRedWeight * rgb[0] + kGreenWeight * rgb[1] + kBlueWeight * rgb[2] + 128) / 256);
        std::memcpy(&out[at], &grey, sizeof grey);
    }
}

template <size_t kSampleBytes>
void repeatGrey(In in, Out out, const Palette&)
{
    for (size_t at = 0; at < in.size(); at += kSampleBytes) {
        for (size_t channel = 0; channel < 3; ++channel)
            std::memcpy(&out[3 * at + channel * kSampleBytes], &in[at], kSampleBytes);
    }
}

struct Conversion {
    ConvertedRows::Kernel kernel;
    PixelKind result;
};

// One step on the way from one kind to another. Samples narrow first and widen last, so the steps between do least.
Conversion stepToward(PixelKind from, PixelKind to)
{
    if (from == kIndexed1 || from == kIndexed4)
        return {from == kIndexed1 ? unpackIndices<1> : unpackIndices<4>, kIndexed8};
    // Indices go through colour even when grey is wanted; a later step mixes them.
    if (from == kIndexed8)
        return {lookUpColors, kRgb24};

    const bool deep = isDeep(from);
    if (deep && !isDeep(to))
        return {narrowSamples, from == kBgr48 ? kBgr24 : withByteSamples(from)};
    if (isGrey(from) && isColor(to))
        return deep ? Conversion{repeatGrey<2>, kRgb48} : Conversion{repeatGrey<1>, kRgb24};
    // Comes before the mixing, which expects red first. kBgr48 thus reaches kGrey8 by narrowing,
    // swapping and mixing.
    if (isBgr(from) != isBgr(to))
        return {deep ? swapRedAndBlue<2> : swapRedAndBlue<1>, isBgr(from) ? inRgbOrder(from) : deep ? kBgr48 : kBgr24};
    if (isColor(from) && !isColor(to))
        return deep ? Conversion{mixToGrey<uint16_t>, kGrey16} : Conversion{mixToGrey<uint8_t>, kGrey8};
    return {widenSamples, to};
}

RowFormat withKind(RowFormat format, PixelKind kind)
{
    format.kind = kind;
    return format;
}

}  // namespace

ConvertedRows::ConvertedRows(RowSource& source, PixelKind kind)
    : RowSource(withKind(source.format(), kind)), m_source(source)
{
    RowFormat current = source.format();
    // Grey bytes already serve as 8-bit indices, so no step is needed for that pair.
    while (current.kind != kind && !(current.kind == kGrey8 && kind == kIndexed8)) {
        const Conversion conversion = stepToward(current.kind, kind);
        // The buffer is sized for the kind going into the step, so it must be made before
        // current.kind moves on.
        m_steps.push_back({conversion.kernel, std::vector<uint8_t>(current.rowBytes())});
        current.kind = conversion.result;
    }
}

bool ConvertedRows::fill(std::span<uint8_t> row)
{
    // The input of the step after the last is the caller's row; with no steps at all, the source
    // fills that row directly.
    const auto inputOf = [&](size_t step) { return step < m_steps.size() ? std::span(m_steps[step].input) : row; };
    if (!m_source.read(inputOf(0)))
        return false;
    for (size_t step = 0; step < m_steps.size(); ++step)
        m_steps[step].kernel(inputOf(step), inputOf(step + 1), m_source.format().palette);
    return true;
}

}  // namespace dravix::kit
