// What the line kernels work on: rows of interleaved 16-bit samples, one or three to a pixel.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace dravix {

using Row = std::span<uint16_t>;
using ConstRow = std::span<const uint16_t>;

// A row and its two neighbours, all of one length.
struct ThreeRows {
    ConstRow above;
    ConstRow centre;
    ConstRow below;
};

constexpr ThreeRows middleRows(const std::array<Row, 5>& window) { return {window[1], window[2], window[3]}; }

// The samples of a row that a kernel computes; those outside belong to its margins.
struct SampleRange {
    int begin;
    int end;
};

// The samples between margins of so many pixels; empty when the margins meet.
constexpr SampleRange betweenMargins(size_t samples, int channels, int64_t leftPixels, int64_t rightPixels)
{
    const auto length = static_cast<int64_t>(samples);
    const int64_t begin = std::min(leftPixels * channels, length);
    return {static_cast<int>(begin), static_cast<int>(std::max(begin, length - rightPixels * channels))};
}

// Copies the margins of a row and answers the samples that are left to compute.
inline SampleRange copyMargins(Row out, ConstRow in, int channels, int leftPixels, int rightPixels)
{
    const SampleRange interior = betweenMargins(in.size(), channels, leftPixels, rightPixels);
    std::copy(in.begin(), in.begin() + interior.begin, out.begin());
    std::copy(in.begin() + interior.end, in.end(), out.begin() + interior.end);
    return interior;
}

}  // namespace dravix
