#include "stages/tone/palette/color_histogram.h"

#include <algorithm>
#include <numeric>

#include "platform/numeric.h"

namespace dravix {
namespace {

constexpr int kBinBitsPerChannel = 4;
constexpr size_t kBins = size_t{1} << (kRgbChannels * kBinBitsPerChannel);
constexpr size_t kMaxClusters = 240;

// Blue is the most significant. The order matters, as the sort below starts from it.
size_t binOf(uint16_t red, uint16_t green, uint16_t blue)
{
    const auto top = [](size_t sample) { return sample >> (16 - kBinBitsPerChannel); };
    return (top(blue) << kBinBitsPerChannel | top(green)) << kBinBitsPerChannel | top(red);
}

class Cluster {
public:
    Cluster(int64_t pixels, const std::array<int64_t, 3>& sums) : m_pixels(double(pixels)), m_inverse(1 / m_pixels)
    {
        std::ranges::transform(sums, m_mean.begin(), [this](int64_t sum) { return double(sum) * m_inverse; });
    }

    // By how much the squared error of all their pixels would grow if the two were merged.
    double mergingCost(const Cluster& other) const
    {
        double squaredDistance = 0;
        for (size_t channel = 0; channel < m_mean.size(); ++channel)
            squaredDistance += (m_mean[channel] - other.m_mean[channel]) * (m_mean[channel] - other.m_mean[channel]);
        return squaredDistance / (m_inverse + other.m_inverse);
    }

    void merge(const Cluster& other)
    {
        const double pixels = m_pixels + other.m_pixels;
        for (size_t channel = 0; channel < m_mean.size(); ++channel)
            m_mean[channel] = (m_pixels * m_mean[channel] + other.m_pixels * other.m_mean[channel]) / pixels;
        m_pixels = pixels;
        m_inverse = 1 / pixels;
    }

    void appendTo(Tpalette& palette) const
    {
        palette.append(roundHalfUp(m_mean[0]), roundHalfUp(m_mean[1]), roundHalfUp(m_mean[2]));
    }

private:
    double m_pixels;
    double m_inverse;
    std::array<double, 3> m_mean{};
};

}  // namespace

TcolorHistogram::TcolorHistogram() : m_bins(kBins), m_binOrder(kBins)
{
    std::iota(m_binOrder.begin(), m_binOrder.end(), uint16_t{0});
}

void TcolorHistogram::count(std::span<const uint16_t> samples)
{
    for (size_t i = 0; i + kRgbChannels <= samples.size(); i += kRgbChannels) {
        TcolorBin& bin = m_bins[binOf(samples[i], samples[i + 1], samples[i + 2])];
        ++bin.m_pixels;
        for (size_t channel = 0; channel < bin.m_sums.size(); ++channel)
            bin.m_sums[channel] += samples[i + channel] >> 8;
    }
}

// Fullest first. The order in which this exchange sort leaves equally full bins decides which of them lead a cluster,
// so no other sort gives the same palette. The very last position is never used.
std::span<const uint16_t> TcolorHistogram::sortBinsInUse()
{
    const auto pixelsAt = [this](size_t position) { return m_bins[m_binOrder[position]].m_pixels; };
    size_t inUse = 0;
    for (; inUse + 1 < kBins; ++inUse) {
        for (size_t later = inUse + 1; later < kBins; ++later)
            if (pixelsAt(later) > pixelsAt(inUse))
                std::swap(m_binOrder[inUse], m_binOrder[later]);
        if (pixelsAt(inUse) == 0)
            break;
    }
    return std::span(m_binOrder).first(inUse);
}

Tpalette TcolorHistogram::buildPalette()
{
    std::vector<Cluster> clusters;
    for (const uint16_t bin : sortBinsInUse()) {
        const Cluster next(m_bins[bin].m_pixels, m_bins[bin].m_sums);
        const auto cost = [&](const Cluster& cluster) { return cluster.mergingCost(next); };
        if (clusters.size() < kMaxClusters)
            clusters.push_back(next);
        else
            std::ranges::min_element(clusters, {}, cost)->merge(next);
    }
    std::ranges::fill(m_bins, TcolorBin{});

    Tpalette palette;
    for (const Cluster& cluster : clusters)
        cluster.appendTo(palette);
    if (clusters.size() < kMaxClusters)
        palette.completeOptimised();
    return palette;
}

}  // namespace dravix
