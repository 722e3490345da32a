/*
 * Serializes typed values into the bytes of a property set. Each setter stores its value under an
 * identifier as a type word followed by the payload, and bytes() places them behind the header and
 * a table of offsets. The values wait in an ordered map, so they come out by ascending identifier
 * whatever the order of the calls.
 */
#include "codecs/kit/formats/property_set.h"

#include <bit>

#include "codecs/kit/formats/compound_file.h"

namespace dravix::kit {
namespace {

enum ValueType : uint32_t { kInt16 = 2, kInt32 = 3, kFloat = 4, kUint32 = 19, kBlob = 65, kGuid = 72, kList = 0x1000 };

constexpr uint32_t kCodePageId = 1;

}  // namespace

ByteWriter streamHeader(const GUID& streamClass)
{
    constexpr uint16_t kLittleEndianMark = 0xFFFE;
    constexpr uint32_t kWin32System = 0x00020004;
    ByteWriter out;
    putGuid(out.u16(kLittleEndianMark).u16(0).u32(kWin32System), streamClass);
    return out.u32(1);  // sections
}

PropertySet::PropertySet(const GUID& formatId, uint16_t codePage) : m_formatId(formatId)
{
    start(kCodePageId, kInt16).u16(codePage);
}

// Assigning a new ByteWriter drops any earlier value, so setting an identifier twice keeps the
// last one.
ByteWriter& PropertySet::start(uint32_t id, uint32_t type) { return (m_values[id] = ByteWriter()).u32(type); }

void PropertySet::setSigned(uint32_t id, int32_t value) { start(id, kInt32).u32(value); }

void PropertySet::setUnsigned(uint32_t id, uint32_t value) { start(id, kUint32).u32(value); }

void PropertySet::setUnsignedList(uint32_t id, const std::vector<uint32_t>& values)
{
    ByteWriter& out = start(id, kList | kUint32).u32(values.size());
    for (const uint32_t value : values)
        out.u32(value);
}

void PropertySet::setReal(uint32_t id, float value) { start(id, kFloat).u32(std::bit_cast<uint32_t>(value)); }

void PropertySet::setBlob(uint32_t id, std::span<const uint8_t> bytes)
{
    start(id, kBlob).u32(bytes.size()).append(bytes);
}

void PropertySet::setGuid(uint32_t id, const GUID& guid) { putGuid(start(id, kGuid), guid); }

std::vector<uint8_t> PropertySet::bytes() const
{
    // The section: its size and count, an identifier and an offset for each value, then the values.
    const size_t valuesOffset = 8 + 8 * m_values.size();
    ByteWriter offsets;
    ByteWriter values;
    for (const auto& [id, value] : m_values) {
        offsets.u32(id).u32(valuesOffset + values.size());
        // The padding keeps each offset a multiple of 4. With two values the first sits at 24; if
        // it is the code page, its 4 + 2 bytes grow to 8 and the second starts at 32.
        values.append(value.bytes()).align(4);
    }

    ByteWriter out = streamHeader(m_formatId);
    putGuid(out, m_formatId);
    // The offset of the section: 28 bytes of header and 16 of format identifier, plus the 4 of
    // this field, make 48.
    out.u32(out.size() + 4);
    return out.u32(valuesOffset + values.size())
        .u32(m_values.size())
        .append(offsets.bytes())
        .append(values.bytes())
        .bytes();
}

}  // namespace dravix::kit
