#include "codecs/tiff/lzw_encoder.h"

namespace dravix {
namespace {

using namespace lzw;

// The table is cleared before a decoder could expect a thirteenth bit.
constexpr int kTableLimit = kTableSize - 2;
constexpr uint32_t kGoldenRatio32 = 0x9E3779B1;

}  // namespace

void LzwEncoder::encode(std::span<const uint8_t> bytes)
{
    if (m_prefix == kNoCode && !bytes.empty()) {
        m_output.clear();
        m_nextFree = kFirstFree;
        clearTable();
        m_prefix = bytes.front();
        bytes = bytes.subspan(1);
    }

    int prefix = m_prefix;
    for (const uint8_t byte : bytes) {
        const uint32_t string = static_cast<uint32_t>(prefix) << 8 | byte;
        size_t slot = string * kGoldenRatio32 >> (32 - kHashBits);
        while (m_slots[slot] != 0 && m_slots[slot] >> kMaxWidth != string)
            slot = (slot + 1) % m_slots.size();
        if (m_slots[slot] != 0) {
            prefix = m_slots[slot] % kTableSize;
            continue;
        }
        put(prefix);
        prefix = byte;
        m_slots[slot] = string << kMaxWidth | m_nextFree++;
        if (m_nextFree == kTableLimit)
            clearTable();
    }
    m_prefix = prefix;
}

std::span<const uint8_t> LzwEncoder::finish()
{
    put(m_prefix);
    ++m_nextFree;  // the decoder learns a string from that code too
    put(kEndOfInformation);
    if (m_bitCount > 0)
        m_output.push_back(static_cast<uint8_t>(m_bits << (8 - m_bitCount)));
    m_bitCount = 0;
    m_prefix = kNoCode;
    return m_output;
}

void LzwEncoder::put(int code)
{
    // The decoder's table is one string behind ours.
    const int width = codeWidth(m_nextFree - 1);
    m_bits = m_bits << width | code;
    for (m_bitCount += width; m_bitCount >= 8; m_bitCount -= 8)
        m_output.push_back(static_cast<uint8_t>(m_bits >> (m_bitCount - 8)));
}

void LzwEncoder::clearTable()
{
    put(kClear);
    m_slots.fill(0);
    m_nextFree = kFirstFree;
}

}  // namespace dravix
