// The distribution of one channel's 16-bit samples, sixteen levels to a bin. The exposure analyses work on these alone:
// to judge a tone map they push the histogram through it, never the image.
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/tonemap.h"

namespace dravix {

class Thistogram {
public:
    static constexpr int kBins = 4096;
    static constexpr int kLevelsPerBin = Ttonemap::kFullSize / kBins;

    void clear() { m_counts.fill(0); }
    void add(uint16_t sample) { ++m_counts[sample / kLevelsPerBin]; }

    // Becomes the histogram that the source's pixels would have after the map. A bin's lowest level stands for it.
    void buildThroughLut(const Ttonemap& map, const Thistogram& source);

    // The pixels in the bins from `first` up to, but not including, `end`.
    uint64_t countBetween(int first, int end) const;
    uint64_t total() const { return countBetween(0, kBins); }

    // The mean level; 0 when empty.
    double meanScaled() const;

    // The level of the bin at which the darkest, or the brightest, pixels add up to this percentage. An empty
    // histogram answers the bin at which the count starts.
    int lowPercentileScaled(double percent) const;
    int highPercentileScaled(double percent) const;

    // The percentage of pixels up to and including the bin that starts nearest to this level; 0 when empty.
    double cumulativePercentAt(int level) const;

private:
    std::array<uint32_t, kBins> m_counts{};
};

}  // namespace dravix
