// Numbers as files store them: byte by byte, in a stated order, at any alignment.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace dravix {

// The values are the marks "II" and "MM" that open a TIFF file.
enum class ByteOrder : uint16_t { kLittleEndian = 0x4949, kBigEndian = 0x4D4D };

constexpr uint16_t load16(const uint8_t* bytes, ByteOrder order = ByteOrder::kLittleEndian)
{
    return static_cast<uint16_t>(order == ByteOrder::kBigEndian ? bytes[0] << 8 | bytes[1] : bytes[1] << 8 | bytes[0]);
}

constexpr uint32_t load32(const uint8_t* bytes, ByteOrder order = ByteOrder::kLittleEndian)
{
    const uint32_t first = load16(bytes, order);
    const uint32_t second = load16(bytes + 2, order);
    return order == ByteOrder::kBigEndian ? first << 16 | second : second << 16 | first;
}

constexpr void store16(uint8_t* bytes, uint16_t value, ByteOrder order = ByteOrder::kLittleEndian)
{
    const bool big = order == ByteOrder::kBigEndian;
    bytes[big ? 1 : 0] = static_cast<uint8_t>(value);
    bytes[big ? 0 : 1] = static_cast<uint8_t>(value >> 8);
}

constexpr void store32(uint8_t* bytes, uint32_t value, ByteOrder order = ByteOrder::kLittleEndian)
{
    const bool big = order == ByteOrder::kBigEndian;
    store16(bytes + (big ? 2 : 0), static_cast<uint16_t>(value), order);
    store16(bytes + (big ? 0 : 2), static_cast<uint16_t>(value >> 16), order);
}

// Lays out a header or a record, field after field. Each number is cut to its field's width.
class ByteWriter {
public:
    explicit ByteWriter(ByteOrder order = ByteOrder::kLittleEndian) : m_order(order) {}

    ByteWriter& u8(uint64_t value);
    ByteWriter& u16(uint64_t value);
    ByteWriter& u32(uint64_t value);
    ByteWriter& append(std::span<const uint8_t> bytes);
    ByteWriter& text(std::string_view text);  // without a terminator
    ByteWriter& fill(size_t count, uint8_t value = 0);
    // Zeros up to the next multiple.
    ByteWriter& align(size_t multiple);

    size_t size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    ByteOrder m_order;
    std::vector<uint8_t> m_bytes;
};

// How many pieces of a given size it takes to hold `amount`.
constexpr uint64_t piecesOf(uint64_t pieceSize, uint64_t amount) { return (amount + pieceSize - 1) / pieceSize; }

constexpr uint64_t roundUpTo(uint64_t multiple, uint64_t amount) { return piecesOf(multiple, amount) * multiple; }

}  // namespace dravix
