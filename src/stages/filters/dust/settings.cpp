#include "stages/filters/dust/settings.h"

#include "dravix/driver.h"
#include "dravix/enums.h"
#include "platform/numeric.h"

namespace dravix {
namespace {

constexpr double kMinVolume = 1.0;
constexpr double kMaxVolume = 5.0;
constexpr int kKernelStep = 2;  // pixels
constexpr double kVolumeStep = 1.0;

DustSettings fromRule(const TdustRuleRecord& rule)
{
    const bool usable = rule.m_kernelSize >= kMinDustKernel && rule.m_kernelSize % 2 == 1;
    return {.kernelSize = usable ? std::min(rule.m_kernelSize, kMaxDustKernel) : kMinDustKernel,
            .volume = std::clamp<double>(rule.m_volume, kMinVolume, kMaxVolume),
            .threshold = std::min<double>(rule.m_threshold * kDustUnitsPerLevel, kMaxSample)};
}

// Two steps, or one, while that stays within the range; at its foot half a step.
double loweredVolume(double volume)
{
    for (const double step : {2 * kVolumeStep, kVolumeStep}) {
        if (volume - step >= kMinVolume)
            return volume - step;
    }
    return volume - kVolumeStep / 2;
}

// A level moves the kernel one size, or the volume where the kernel is at the end of its range.
void weaken(DustSettings& settings)
{
    if (settings.kernelSize > kMinDustKernel)
        settings.kernelSize -= kKernelStep;
    else
        settings.volume = loweredVolume(settings.volume);
}

void strengthen(DustSettings& settings)
{
    if (settings.kernelSize < kMaxDustKernel)
        settings.kernelSize += kKernelStep;
    else
        settings.volume += kVolumeStep;
}

}  // namespace

DustSettings chooseDustSettings(std::span<const TdustRuleRecord> rules, int32_t dpi, int32_t level)
{
    size_t chosen = 0;
    while (chosen + 1 < rules.size() && rules[chosen + 1].m_resolution <= dpi)
        ++chosen;

    DustSettings settings = fromRule(rules[chosen]);
    if (level == VN_DUSTNSCRATCH_LOW)
        weaken(settings);
    else if (level == VN_DUSTNSCRATCH_HIGH)
        strengthen(settings);
    return settings;
}

}  // namespace dravix
