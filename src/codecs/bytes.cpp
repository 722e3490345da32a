/*
 * Builds a byte buffer by growing it at the end: the number methods first add zeros with fill and
 * then store the value over them in the writer's byte order. Each method returns the writer, so
 * that calls can be chained.
 */
#include "codecs/bytes.h"

namespace dravix {

ByteWriter& ByteWriter::u8(uint64_t value) { return fill(1, static_cast<uint8_t>(value)); }

ByteWriter& ByteWriter::u16(uint64_t value)
{
    fill(2);
    store16(&m_bytes[size() - 2], static_cast<uint16_t>(value), m_order);
    return *this;
}

ByteWriter& ByteWriter::u32(uint64_t value)
{
    fill(4);
    store32(&m_bytes[size() - 4], static_cast<uint32_t>(value), m_order);
    return *this;
}

ByteWriter& ByteWriter::append(std::span<const uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::text(std::string_view text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
}

ByteWriter& ByteWriter::fill(size_t count, uint8_t value)
{
    m_bytes.resize(size() + count, value);
    return *this;
}

// The outer remainder keeps an aligned size as it is. At size 13 and multiple 4 it adds 3 bytes.
ByteWriter& ByteWriter::align(size_t multiple) { return fill((multiple - size() % multiple) % multiple); }

}  // namespace dravix
