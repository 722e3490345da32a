/*
 * Answers questions about one channel by walking or summing its bins, and predicts the effect of a
 * tone map by moving the counts. Both percentiles share one walk, which sets out from the dark or
 * the bright end. They and the mean are worked out in bins and scaled to levels last.
 */
#include "analysis/exposure/histogram.h"

#include <numeric>

#include "platform/numeric.h"

namespace dravix {
namespace {

// How many whole bins lie before the one in which the running count reaches this percentage of the total.
template <class Iterator>
int binsBefore(Iterator bin, double percent, uint64_t total)
{
    const double wanted = double(total) * percent * 0.01;
    int passed = 0;
    // With counts of 10, 30 and 60 at 25 percent, 25 pixels are wanted: 10 are too few and 40 are
    // enough, so one bin is passed. The bound keeps the iterator inside the bins.
    for (double running = *bin; running < wanted && passed < Thistogram::kBins - 1; running += *++bin)
        ++passed;
    return passed;
}

}  // namespace

void Thistogram::buildThroughLut(const Ttonemap& map, const Thistogram& source)
{
    // The source has to be another histogram, since its own counts would be lost here.
    clear();
    for (int bin = 0; bin < kBins; ++bin)
        m_counts[map[bin * kLevelsPerBin] / kLevelsPerBin] += source.m_counts[bin];
}

uint64_t Thistogram::countBetween(int first, int end) const
{
    first = std::clamp(first, 0, kBins);
    return std::accumulate(m_counts.begin() + first, m_counts.begin() + std::clamp(end, first, kBins), uint64_t{0});
}

double Thistogram::meanScaled() const
{
    uint64_t pixels = 0;
    uint64_t weighted = 0;
    for (uint32_t bin = 0; bin < kBins; ++bin) {
        pixels += m_counts[bin];
        weighted += uint64_t{m_counts[bin]} * bin;
    }
    return pixels == 0 ? 0 : double(weighted) / double(pixels) * kLevelsPerBin;
}

int Thistogram::lowPercentileScaled(double percent) const
{
    return binsBefore(m_counts.begin(), percent, total()) * kLevelsPerBin;
}

int Thistogram::highPercentileScaled(double percent) const
{
    return (kBins - 1 - binsBefore(m_counts.rbegin(), percent, total())) * kLevelsPerBin;
}

double Thistogram::cumulativePercentAt(int level) const
{
    const int bin = std::clamp(roundHalfUp(double(level) / kLevelsPerBin), 0, kBins - 1);
    const uint64_t below = countBetween(0, bin + 1);
    const uint64_t pixels = below + countBetween(bin + 1, kBins);
    return pixels == 0 ? 0 : double(below) * 100 / double(pixels);
}

}  // namespace dravix
