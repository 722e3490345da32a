// How hard dust removal looks, and how the scanner's rules and the caller's level decide that.
#pragma once

#include <cstdint>
#include <span>

struct TdustRuleRecord;

namespace dravix {

inline constexpr int kMinDustKernel = 3;
inline constexpr int kMaxDustKernel = 15;
inline constexpr double kDustUnitsPerLevel = 256.0;

struct DustSettings {
    int kernelSize = 3;         // of the median, in pixels; a speck must cover less than half of that square
    double volume = 4.0;        // how crowded with marks an area may be before it counts as texture
    double threshold = 2560.0;  // in gamma-encoded 16-bit units
    bool darkSpecks = false;    // dust blocks the light that passes through film, and reflects it on a print

    int radius() const { return kernelSize / 2; }
    bool operator==(const DustSettings&) const = default;
};

// From the last rule that the resolution reaches, or else the first; there must be one.
DustSettings chooseDustSettings(std::span<const TdustRuleRecord> rules, int32_t dpi, int32_t level);

}  // namespace dravix
