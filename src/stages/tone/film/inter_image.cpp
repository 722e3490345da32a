/*
 * Corrects colour pixels in blocks. correctPixels() picks the integer width for the products, and
 * correctBlock() splits each block into density codes per channel, corrects them and writes
 * samples back; the matrix then mixes the whole span. The stage runs lines and probed pixels
 * through the same corrector, so both get the same colours.
 */
#include "stages/tone/film/inter_image.h"

#include <cstdlib>

namespace dravix {
namespace {

constexpr size_t kBlockPixels = 256;
// Up to here a slope times twice the greatest density fits 32 bits.
constexpr int32_t kMaxNarrowSlope = 15 * kCoefficientOne;

// The density codes of one channel of some pixels. Apart from the other channels, the arithmetic on them vectorises.
using DensityBlock = std::array<int32_t, kBlockPixels>;

// Three pairs: against the first of the other two channels, against the second, and against both together.
using Slopes = std::span<const int32_t, 6>;

// The size of the difference is weighed and rounded down before it gets its sign back.
template <class Product>
Product correction(int32_t difference, int32_t slopeIfDenser, int32_t slopeIfThinner)
{
    const int32_t sign = difference >> 31;
    // The sign is 0 or -1 and serves as a mask: 0 keeps the first slope, -1 swaps in the second,
    // without a branch that would hinder vectorising.
    const int32_t slope = slopeIfDenser ^ ((slopeIfDenser ^ slopeIfThinner) & sign);
    const Product size = Product{std::abs(difference)} * slope >> kCoefficientBits;
    // With sign -1, a size of 50 becomes -51 and then -50; with sign 0 it stays 50.
    return (size ^ sign) - sign;
}

template <class Product>
DensityBlock corrected(const DensityBlock& own, const DensityBlock& first, const DensityBlock& second, Slopes slopes)
{
    DensityBlock result;
    // Runs over the full block even when fewer pixels are filled. The rest are zeros, and
    // correctBlock() does not write their results back.
    for (size_t i = 0; i < kBlockPixels; ++i)
        result[i] = clampSample(own[i] + correction<Product>(own[i] - first[i], slopes[0], slopes[1]) +
                                correction<Product>(own[i] - second[i], slopes[2], slopes[3]) +
                                correction<Product>(2 * own[i] - first[i] - second[i], slopes[4], slopes[5]));
    return result;
}

template <class Product>
void correctBlock(std::span<uint16_t> samples, const Tdensity& tables, std::span<const int32_t, 18> cross)
{
    const size_t pixels = samples.size() / kRgbChannels;
    std::array<DensityBlock, kRgbChannels> densities{};
    for (size_t i = 0; i < pixels; ++i)
        for (size_t channel = 0; channel < kRgbChannels; ++channel)
            densities[channel][i] = tables.density(samples[i * kRgbChannels + channel]);

    const auto& [red, green, blue] = densities;
    // All three results come from the uncorrected densities, so the order of the channels has no
    // influence. Each call names its own channel first, then the other two in the order of the
    // slope pairs.
    const std::array results = {corrected<Product>(red, green, blue, cross.subspan<0, 6>()),
                                corrected<Product>(green, red, blue, cross.subspan<6, 6>()),
                                corrected<Product>(blue, red, green, cross.subspan<12, 6>())};
    for (size_t i = 0; i < pixels; ++i)
        for (size_t channel = 0; channel < kRgbChannels; ++channel)
            samples[i * kRgbChannels + channel] = tables.reflectance(static_cast<uint16_t>(results[channel][i]));
}

void readCoefficients(const cCollaborator& bus, ParamKey key, std::span<int32_t> coefficients)
{
    // Without a pointer the defaults stay, zeros in m_cross and the identity in m_mix. Otherwise
    // it must lead to at least as many doubles as the span holds.
    if (const double* values = bus.getParamPointer<const double>(key))
        std::transform(values, values + coefficients.size(), coefficients.begin(), toCoefficient);
}

}  // namespace

TinterImage::TinterImage(const cCollaborator& bus)
{
    readCoefficients(bus, kParamInterImageCoefs, m_cross);
    readCoefficients(bus, kParamInterImageCoefs2, m_mix);
}

void TinterImage::correctPixels(std::span<uint16_t> samples) const
{
    const auto [least, greatest] = std::ranges::minmax(m_cross);
    // One slope outside the limit sends all pixels through 64-bit products, because twice the
    // greatest density times that slope could overflow 32 bits.
    const bool narrow = least >= -kMaxNarrowSlope && greatest <= kMaxNarrowSlope;
    const auto correct = narrow ? correctBlock<int32_t> : correctBlock<int64_t>;

    constexpr size_t kBlockSamples = kBlockPixels * kRgbChannels;
    for (size_t done = 0; done < samples.size(); done += kBlockSamples)
        correct(samples.subspan(done, std::min(kBlockSamples, samples.size() - done)), m_density, m_cross);
    multiplyPixels(samples, m_mix);
}

Status TpaperInterImage::preInit()
{
    // Kept for later passes, so new coefficients on the bus do not reach an existing corrector.
    if (!m_corrector)
        m_corrector.emplace(*this);
    return kNoError;
}

Status TpaperInterImage::onLinesAfter(int& lines, TstripBuf& strip)
{
    if (m_inFormat.hasWorkingColor())
        m_corrector->correctPixels(strip.samples(0, lines));
    return kNoError;
}

bool TpaperInterImage::probePixel(TpixelSample& sample)
{
    const bool found = TransformSW::probePixel(sample);
    // Before the first preInit() there is no corrector, and the probed pixel stays as the base
    // class left it.
    if (found && m_corrector && m_inFormat.hasWorkingColor())
        m_corrector->correctPixels(sample.toned);
    return found;
}

}  // namespace dravix
