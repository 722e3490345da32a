// Builds the stream of an OLE property set that has one section.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "codecs/bytes.h"
#include "dravix/com_base.h"

namespace dravix::kit {

// The 28 bytes that open a property set, and the other streams of a FlashPix image too.
ByteWriter streamHeader(const GUID& streamClass);

class PropertySet {
public:
    static constexpr uint16_t kUtf16 = 1200;
    static constexpr uint16_t kWestern = 1252;

    explicit PropertySet(const GUID& formatId, uint16_t codePage = kUtf16);

    void setSigned(uint32_t id, int32_t value);
    void setUnsigned(uint32_t id, uint32_t value);
    void setUnsignedList(uint32_t id, const std::vector<uint32_t>& values);
    void setReal(uint32_t id, float value);
    void setBlob(uint32_t id, std::span<const uint8_t> bytes);
    void setGuid(uint32_t id, const GUID& guid);

    std::vector<uint8_t> bytes() const;

private:
    ByteWriter& start(uint32_t id, uint32_t type);

    GUID m_formatId;
    std::map<uint32_t, ByteWriter> m_values;
};

}  // namespace dravix::kit
