// The vocabulary of TIFF 6.0, as far as the codec speaks it, and the codec's results.
#pragma once

#include <array>
#include <cstdint>

#include "platform/numeric.h"

namespace dravix {

// clang-format off
enum class [[nodiscard]] TiffStatus : int16_t {
    kSuccess = 0,
    kCannotClose = 1,
    kCannotCreate = 2,
    kCannotOpen = 3,
    kReadFailed = 4,  // also: data that is cut short or cannot be decoded; no such directory, row or value
    kWriteFailed = 6,
    kMalformed = 7,
    kNotReady = 8,  // no open file, or no room in the directory
    kNoSuchTag = 13,
    kUnsupported = 15,  // a compression or a predictor
};
// clang-format on

enum class TiffTag : uint16_t {
    kNewSubfileType = 254,
    kSubfileType = 255,
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kXResolution = 282,
    kYResolution = 283,
    kPlanarConfig = 284,
    kResolutionUnit = 296,
    kPredictor = 317,
    kColorMap = 320,
};

// The signed types, from 6 up, are read and written like the unsigned ones of their size.
enum class TiffType : uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7 };

// In bytes; 0 for a type that TIFF 6.0 does not know.
constexpr uint32_t sizeOf(TiffType type)
{
    constexpr std::array<uint32_t, 13> kSizes = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    const auto index = static_cast<size_t>(type);
    return index < kSizes.size() ? kSizes[index] : 0;
}

enum class TiffCompression : uint16_t { kNone = 1, kModifiedHuffman = 2, kLzw = 5, kPackBits = 32773 };

enum class TiffPhotometric : uint16_t { kWhiteIsZero = 0, kBlackIsZero = 1, kRgb = 2, kPalette = 3 };

enum class TiffPlanarConfig : uint16_t { kInterleaved = 1, kSeparate = 2 };

enum class TiffPredictor : uint16_t { kNone = 1, kHorizontal = 2 };

struct TiffResolution {
    static constexpr uint32_t kDefaultDpi = 300;

    // The nearest whole number, with the unit taken as inches; the default when that would be 0.
    constexpr int32_t dpi() const
    {
        const int32_t rounded = denominator != 0 ? roundHalfUp(static_cast<double>(numerator) / denominator) : 0;
        return rounded > 0 ? rounded : kDefaultDpi;
    }

    uint32_t numerator = kDefaultDpi;
    uint32_t denominator = 1;
};

// One entry of an image file directory.
struct TiffEntry {
    static constexpr uint32_t kSize = 12;
    static constexpr uint32_t kFieldOffset = 8;

    constexpr uint64_t valueBytes() const { return uint64_t{sizeOf(type)} * count; }
    constexpr bool isInline() const { return valueBytes() <= field.size(); }

    TiffTag tag{};
    TiffType type{};
    uint32_t count = 0;
    // The values when they fit, else their offset; in the file's byte order either way.
    std::array<uint8_t, 4> field{};
};

}  // namespace dravix
