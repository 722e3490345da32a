#include "codecs/tiff/tiff_container.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <utility>

namespace dravix {
namespace {

using enum TiffStatus;

constexpr uint16_t kMagicNumber = 42;
constexpr uint32_t kFirstLinkOffset = 4;
constexpr uint32_t kEntryCountSize = 2;
constexpr size_t kNewDirectoryCapacity = 42;
constexpr int32_t kEndOfChain = -1;

// Rationals and doubles are handled as two 32-bit halves.
constexpr uint32_t unitSize(TiffType type) { return std::min<uint32_t>(sizeOf(type), 4); }

uint32_t loadUnit(const uint8_t* bytes, uint32_t size, ByteOrder order)
{
    if (size == 1)
        return *bytes;
    return size == 2 ? load16(bytes, order) : load32(bytes, order);
}

void storeUnit(uint8_t* bytes, uint32_t size, uint32_t value, ByteOrder order)
{
    if (size == 1)
        *bytes = static_cast<uint8_t>(value);
    else if (size == 2)
        store16(bytes, static_cast<uint16_t>(value), order);
    else
        store32(bytes, value, order);
}

std::vector<uint8_t> encodeUnits(std::span<const uint32_t> values, TiffType type, ByteOrder order)
{
    const uint32_t unit = unitSize(type);
    std::vector<uint8_t> bytes(unit * values.size());
    for (size_t i = 0; i < values.size(); ++i)
        storeUnit(&bytes[unit * i], unit, values[i], order);
    return bytes;
}

void encodeEntry(ByteWriter& out, const TiffEntry& entry)
{
    out.u16(static_cast<uint16_t>(entry.tag)).u16(static_cast<uint16_t>(entry.type)).u32(entry.count);
    out.append(entry.field);
}

TiffEntry decodeEntry(const uint8_t* bytes, ByteOrder order)
{
    TiffEntry entry{TiffTag{load16(bytes, order)}, TiffType{load16(bytes + 2, order)}, load32(bytes + 4, order)};
    std::copy_n(bytes + TiffEntry::kFieldOffset, entry.field.size(), entry.field.begin());
    return entry;
}

bool isTiffHeader(std::span<const uint8_t, 4> header)
{
    const ByteOrder order{load16(header.data())};
    return (order == ByteOrder::kLittleEndian || order == ByteOrder::kBigEndian) &&
           load16(&header[2], order) == kMagicNumber;
}

}  // namespace

TiffContainer::TiffContainer(std::string path, ByteOrder byteOrder) : m_path(std::move(path)), m_byteOrder(byteOrder) {}

TiffStatus TiffContainer::createFile()
{
    if (m_file)
        return kCannotCreate;
    m_file = platform::File(m_path, platform::File::Mode::kCreate);
    if (!m_file)
        return kCannotCreate;

    m_fileSize = 0;
    const TiffStatus status =
        append(ByteWriter(m_byteOrder).u16(static_cast<uint16_t>(m_byteOrder)).u16(kMagicNumber).u32(0).bytes());
    if (status != kSuccess)
        m_file.close();
    return status;
}

TiffStatus TiffContainer::openFile(platform::File::Mode mode)
{
    if (m_file || !platform::fileExists(m_path)) {
        m_file.close();
        return kCannotOpen;
    }
    m_file = platform::File(m_path, mode);
    if (!m_file)
        return kCannotOpen;

    std::array<uint8_t, 4> header{};
    if (!m_file.readAt(0, header) || !isTiffHeader(header)) {
        m_file.close();
        return kMalformed;
    }
    m_byteOrder = ByteOrder{load16(header.data())};
    m_fileSize = m_file.size();
    return kSuccess;
}

TiffStatus TiffContainer::closeFile() { return m_file && m_file.close() ? kSuccess : kCannotClose; }

std::optional<uint32_t> TiffContainer::read32(uint64_t offset) const
{
    std::array<uint8_t, 4> bytes{};
    if (!m_file.readAt(offset, bytes))
        return std::nullopt;
    return load32(bytes.data(), m_byteOrder);
}

std::optional<uint16_t> TiffContainer::readEntryCount(uint32_t directory) const
{
    std::array<uint8_t, kEntryCountSize> bytes{};
    if (!m_file.readAt(directory, bytes))
        return std::nullopt;
    return load16(bytes.data(), m_byteOrder);
}

TiffStatus TiffContainer::write(uint64_t offset, std::span<const uint8_t> bytes)
{
    if (!m_file)
        return kNotReady;
    if (offset + bytes.size() > std::numeric_limits<uint32_t>::max() || !m_file.writeAt(offset, bytes))
        return kWriteFailed;
    m_fileSize = std::max(m_fileSize, offset + bytes.size());
    return kSuccess;
}

TiffStatus TiffContainer::append(std::span<const uint8_t> bytes) { return write(m_fileSize, bytes); }

// Where the file holds the offset of a directory, or would hold it if the chain went one further.
std::optional<uint64_t> TiffContainer::findLink(int32_t index) const
{
    std::unordered_set<uint32_t> visited;
    uint64_t link = kFirstLinkOffset;
    for (int32_t passed = 0;; ++passed) {
        const std::optional<uint32_t> directory = read32(link);
        if (!directory || !visited.insert(*directory).second)
            return std::nullopt;
        if (passed == index || (*directory == 0 && index == kEndOfChain))
            return link;
        const std::optional<uint16_t> entryCount = *directory != 0 ? readEntryCount(*directory) : std::nullopt;
        if (!entryCount)
            return std::nullopt;
        link = uint64_t{*directory} + kEntryCountSize + TiffEntry::kSize * *entryCount;
    }
}

std::optional<uint32_t> TiffContainer::seekDirectory(int32_t index) const
{
    const std::optional<uint64_t> link = findLink(index);
    const uint32_t directory = link ? read32(*link).value_or(0) : 0;
    return directory != 0 ? std::optional(directory) : std::nullopt;
}

TiffStatus TiffContainer::keepDirectories(int32_t count)
{
    const std::optional<uint64_t> link = findLink(count);
    return link ? write(*link, ByteWriter().u32(0).bytes()) : kReadFailed;
}

TiffStatus TiffContainer::cutFile(uint32_t end)
{
    if (!m_file || !m_file.resize(end))
        return kWriteFailed;
    m_fileSize = end;
    return kSuccess;
}

TiffStatus TiffContainer::readEntries(int32_t index)
{
    if (!m_file)
        return kNotReady;
    const std::optional<uint32_t> directory = seekDirectory(index);
    const std::optional<uint16_t> entryCount = directory ? readEntryCount(*directory) : std::nullopt;
    if (!entryCount)
        return kReadFailed;
    std::vector<uint8_t> bytes(TiffEntry::kSize * *entryCount);
    if (!m_file.readAt(uint64_t{*directory} + kEntryCountSize, bytes))
        return kReadFailed;

    m_dirEntries.clear();
    for (size_t offset = 0; offset < bytes.size(); offset += TiffEntry::kSize)
        m_dirEntries.push_back(decodeEntry(&bytes[offset], m_byteOrder));
    std::ranges::stable_sort(m_dirEntries, {}, &TiffEntry::tag);
    m_dirEntries.erase(std::ranges::unique(m_dirEntries, {}, &TiffEntry::tag).begin(), m_dirEntries.end());
    m_ifdOffset = 0;
    return kSuccess;
}

void TiffContainer::startEntries()
{
    m_dirEntries.clear();
    m_dirCapacity = kNewDirectoryCapacity;
    m_ifdOffset = 0;
}

TiffStatus TiffContainer::writeEntries()
{
    const std::optional<uint64_t> link = findLink(kEndOfChain);
    if (!link)
        return kWriteFailed;

    ByteWriter directory(m_byteOrder);
    directory.u16(m_dirEntries.size());
    for (const TiffEntry& entry : m_dirEntries)
        encodeEntry(directory, entry);
    directory.u32(0);

    const uint64_t offset = roundUpTo(2, m_fileSize);
    if (const TiffStatus status = write(offset, directory.bytes()); status != kSuccess)
        return status;
    m_ifdOffset = static_cast<uint32_t>(offset);
    return write(*link, ByteWriter(m_byteOrder).u32(offset).bytes());
}

const TiffEntry* TiffContainer::findTag(TiffTag tag) const
{
    const auto found = std::ranges::lower_bound(m_dirEntries, tag, {}, &TiffEntry::tag);
    return found != m_dirEntries.end() && found->tag == tag ? &*found : nullptr;
}

TiffStatus TiffContainer::getTagData(TiffTag tag, uint32_t first, uint32_t count, std::vector<uint32_t>& values) const
{
    values.clear();
    const TiffEntry* entry = findTag(tag);
    if (!entry)
        return kNoSuchTag;
    const uint64_t valueSize = sizeOf(entry->type);
    if (valueSize == 0 || first >= entry->count)
        return kReadFailed;
    const uint64_t start = valueSize * first;
    const uint64_t size = valueSize * std::min(count, entry->count - first);
    if (size > std::min<uint64_t>(m_fileSize, std::numeric_limits<int32_t>::max()))
        return kReadFailed;

    std::vector<uint8_t> bytes(size);
    if (entry->isInline())
        std::copy_n(entry->field.begin() + start, size, bytes.begin());
    else if (!m_file.readAt(load32(entry->field.data(), m_byteOrder) + start, bytes))
        return m_file ? kReadFailed : kNotReady;

    const uint32_t unit = unitSize(entry->type);
    for (size_t offset = 0; offset < bytes.size(); offset += unit)
        values.push_back(loadUnit(&bytes[offset], unit, m_byteOrder));
    return kSuccess;
}

std::optional<uint32_t> TiffContainer::getTagValue(TiffTag tag, uint32_t index) const
{
    std::vector<uint32_t> values;
    return getTagData(tag, index, 1, values) == kSuccess ? std::optional(values.front()) : std::nullopt;
}

TiffStatus TiffContainer::addEntry(const TiffEntry& entry)
{
    const auto place = std::ranges::lower_bound(m_dirEntries, entry.tag, {}, &TiffEntry::tag);
    if (place != m_dirEntries.end() && place->tag == entry.tag)
        *place = entry;
    else if (m_dirEntries.size() < m_dirCapacity)
        m_dirEntries.insert(place, entry);
    else
        return kNotReady;
    return kSuccess;
}

TiffStatus TiffContainer::setTagArray(TiffTag tag, TiffType type, std::span<const uint32_t> values)
{
    if (sizeOf(type) == 0 || values.empty())
        return kMalformed;
    const std::vector<uint8_t> bytes = encodeUnits(values, type, m_byteOrder);
    TiffEntry entry{tag, type, static_cast<uint32_t>(bytes.size() / sizeOf(type))};
    if (entry.isInline()) {
        std::memcpy(entry.field.data(), bytes.data(), bytes.size());
    } else {
        store32(entry.field.data(), endOfFile(), m_byteOrder);
        if (const TiffStatus status = append(bytes); status != kSuccess)
            return status;
    }
    return addEntry(entry);
}

TiffStatus TiffContainer::removeTag(TiffTag tag)
{
    const auto removed = std::erase_if(m_dirEntries, [&](const TiffEntry& entry) { return entry.tag == tag; });
    return removed != 0 ? kSuccess : kNoSuchTag;
}

TiffStatus TiffContainer::replaceWrittenEntry(const TiffEntry& entry)
{
    const size_t position = findTag(entry.tag) - m_dirEntries.data();
    m_dirEntries[position] = entry;
    ByteWriter bytes(m_byteOrder);
    encodeEntry(bytes, entry);
    return write(uint64_t{m_ifdOffset} + kEntryCountSize + TiffEntry::kSize * position, bytes.bytes());
}

TiffStatus TiffContainer::setEntryElement(TiffTag tag, uint32_t index, uint32_t value)
{
    const TiffEntry* found = findTag(tag);
    if (!found || m_ifdOffset == 0 || index >= found->count)
        return kNoSuchTag;
    TiffEntry entry = *found;
    const uint64_t start = uint64_t{index} * unitSize(entry.type);
    if (!entry.isInline())
        return write(load32(entry.field.data(), m_byteOrder) + start,
                     encodeUnits({&value, 1}, entry.type, m_byteOrder));
    storeUnit(&entry.field[start], unitSize(entry.type), value, m_byteOrder);
    return replaceWrittenEntry(entry);
}

TiffStatus TiffContainer::keepEntryElements(TiffTag tag, uint32_t count)
{
    const TiffEntry* found = findTag(tag);
    if (!found || m_ifdOffset == 0 || count > found->count)
        return kNoSuchTag;
    TiffEntry entry = *found;
    entry.count = count;
    const bool movesIntoEntry = entry.isInline() && !found->isInline();
    if (movesIntoEntry && !m_file.readAt(load32(found->field.data(), m_byteOrder), entry.field))
        return kReadFailed;
    return replaceWrittenEntry(entry);
}

}  // namespace dravix
