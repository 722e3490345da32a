// Reads a file as a stream of bits, the most significant of each byte first.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/file.h"

namespace dravix {

class BitReader {
public:
    static constexpr int kEnd = -1;

    void start(const platform::File& file, uint64_t offset)
    {
        m_file = &file;
        m_offset = offset;
        m_fileSize = file.size();
        m_position = m_filled = 0;
        m_bitCount = 0;
    }

    // Up to 16 bits, or kEnd when the file has no more.
    int read(int count)
    {
        for (; m_bitCount < count; m_bitCount += 8) {
            if (m_position == m_filled && !refill())
                return kEnd;
            m_bits = m_bits << 8 | m_block[m_position++];
        }
        m_bitCount -= count;
        return static_cast<int>(m_bits >> m_bitCount & ((1u << count) - 1));
    }

    void skipToNextByte() { m_bitCount = 0; }

private:
    static constexpr size_t kBlockSize = 8192;

    bool refill()
    {
        const auto size =
            static_cast<size_t>(std::min<uint64_t>(kBlockSize, m_fileSize - std::min(m_offset, m_fileSize)));
        if (size == 0 || !m_file->readAt(m_offset, {m_block.data(), size}))
            return false;
        m_offset += size;
        m_position = 0;
        m_filled = size;
        return true;
    }

    const platform::File* m_file = nullptr;
    uint64_t m_fileSize = 0;
    uint64_t m_offset = 0;  // of the next block
    std::array<uint8_t, kBlockSize> m_block{};
    size_t m_position = 0;
    size_t m_filled = 0;
    uint32_t m_bits = 0;
    int m_bitCount = 0;  // unread, at the low end of m_bits; fewer than 8 between reads
};

}  // namespace dravix
