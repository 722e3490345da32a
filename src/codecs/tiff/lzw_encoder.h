// Compresses TIFF strips with LZW, one strip after another.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "codecs/tiff/lzw_codes.h"

namespace dravix {

class LzwEncoder {
public:
    // Adds to the current strip, or begins one.
    void encode(std::span<const uint8_t> bytes);

    // Ends a strip that is not empty. Its bytes stay valid until the next one begins.
    std::span<const uint8_t> finish();

private:
    // Four slots for each code keep the searches short.
    static constexpr int kHashBits = lzw::kMaxWidth + 2;

    void put(int code);
    void clearTable();

    // Each slot holds a string (its prefix's code and its last byte) above the string's own code; 0 when it is free.
    std::array<uint32_t, 1 << kHashBits> m_slots{};
    int m_nextFree = lzw::kFirstFree;
    int m_prefix = lzw::kNoCode;

    std::vector<uint8_t> m_output;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
};

}  // namespace dravix
