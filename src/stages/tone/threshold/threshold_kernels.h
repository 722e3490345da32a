// Cutting a line of grey samples into black and white, and finding the level to cut at.
#pragma once

#include <cstdint>
#include <span>

namespace dravix {

// One bit a sample, the first in the high bit, set where the sample exceeds the threshold. Spare bits are cleared.
void thresholdToBits(std::span<const uint16_t> samples, uint16_t threshold, std::span<uint8_t> out);

// The same with four bits a sample, all set or all clear.
void thresholdToNibbles(std::span<const uint16_t> samples, uint16_t threshold, std::span<uint8_t> out);

// A level about halfway between the ink and the paper, from a histogram with one bin for each 16-bit level.
// Too few pixels to judge by give the base threshold.
uint16_t automaticThreshold(std::span<const uint32_t> histogram, int64_t pixelCount, uint16_t baseThreshold);

}  // namespace dravix
