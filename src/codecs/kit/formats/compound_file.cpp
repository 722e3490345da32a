/*
 * Writes a compound file, a small file system of storages and streams inside one file, while its
 * streams are still growing. Entries are added and appended to in any order, and finish must come
 * once, after the last append. m_allocation holds one link per sector after the header, so it has
 * to grow in step with the file; writeSectors does both together. Large streams go out as they
 * fill up, whereas small ones, the directory and the tables wait for finish.
 */
#include "codecs/kit/formats/compound_file.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "codecs/kit/failure.h"

namespace dravix::kit {
namespace {

constexpr uint8_t kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr int kSectorShift = 9;
constexpr int kMiniSectorShift = 6;
constexpr size_t kSectorSize = 1 << kSectorShift;
constexpr size_t kMiniSectorSize = 1 << kMiniSectorShift;
constexpr size_t kLinksPerSector = kSectorSize / 4;
// Smaller streams share the root's stream, in mini sectors.
constexpr size_t kSmallStreamLimit = 4096;
constexpr size_t kEntrySize = 128;
constexpr size_t kNameBytes = 64;
// The header lists this many of the allocation table's sectors; index sectors list the rest.
constexpr size_t kHeaderIndexSize = 109;
constexpr uint32_t kTableSector = 0xFFFFFFFD;
constexpr uint32_t kIndexSector = 0xFFFFFFFC;
constexpr uint64_t kMaxFileSize = 0x7FFFFF00;

// Unused places, up to a whole number of sectors, are marked free.
std::vector<uint8_t> encodeLinks(std::span<const uint32_t> links)
{
    ByteWriter out;
    for (const uint32_t link : links)
        out.u32(link);
    return out.fill(roundUpTo(kSectorSize, out.size()) - out.size(), 0xFF).bytes();
}

// Shorter names come first, and case does not count.
std::pair<size_t, std::string> sortKey(std::string name)
{
    std::ranges::transform(name, name.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
    return {name.size(), name};
}

}  // namespace

// The first three fields follow the writer's byte order; the last eight bytes go out as they
// stand.
void putGuid(ByteWriter& out, const GUID& guid)
{
    out.u32(guid.Data1).u16(guid.Data2).u16(guid.Data3).append(guid.Data4);
}

// Adds sectors at the end of the table and links them to the chain. With 5 links in the table, a
// new chain of 2 gets first = 5, table[5] = 6 and table[6] as its end. Chains that grow in turns
// have gaps between their sectors.
void CompoundFile::Chain::extend(std::vector<uint32_t>& table, size_t sectors)
{
    for (; sectors > 0; --sectors) {
        const auto sector = static_cast<uint32_t>(table.size());
        (first == kEndOfChain ? first : table[last]) = sector;
        last = sector;
        table.push_back(kEndOfChain);
    }
}

CompoundFile::CompoundFile(OutputFile& file, const GUID& rootClass) : m_file(file)
{
    addEntry(kNone, "Root Entry", EntryType::kRootStorage, rootClass);
    // Holds the header's place until finish knows what to write there. Sector 0 is the one after
    // it.
    m_file.append(std::vector<uint8_t>(kSectorSize));
}

CompoundFile::EntryId CompoundFile::addEntry(EntryId parent, std::string name, EntryType type, const GUID& storageClass)
{
    // An id is the entry's position, and the directory is written in the same order, so ids serve
    // as its links unchanged.
    const auto id = static_cast<EntryId>(m_entries.size());
    Entry& entry = m_entries.emplace_back();
    entry.name = std::move(name);
    entry.type = type;
    entry.storageClass = storageClass;
    if (parent != kNone)
        m_entries[parent].children.push_back(id);
    return id;
}

CompoundFile::EntryId CompoundFile::addStorage(EntryId parent, std::string name, const GUID& storageClass)
{
    return addEntry(parent, std::move(name), EntryType::kStorage, storageClass);
}

CompoundFile::EntryId CompoundFile::addStream(EntryId parent, std::string name, std::span<const uint8_t> firstBytes)
{
    const EntryId stream = addEntry(parent, std::move(name), EntryType::kStream, {});
    append(stream, firstBytes);
    return stream;
}

void CompoundFile::append(EntryId stream, std::span<const uint8_t> bytes)
{
    Entry& entry = m_entries[stream];
    entry.size += bytes.size();
    entry.unwritten.insert(entry.unwritten.end(), bytes.begin(), bytes.end());
    // Where a stream belongs depends on its final size, so its bytes stay in memory until it
    // reaches the limit.
    if (entry.size < kSmallStreamLimit)
        return;
    // Only whole sectors leave, as padding may come nowhere but at a stream's end. If 200 bytes
    // join 4000, 4096 are written and 104 wait.
    const size_t whole = entry.unwritten.size() / kSectorSize * kSectorSize;
    writeSectors(entry.chain, std::span(entry.unwritten).first(whole));
    entry.unwritten.erase(entry.unwritten.begin(), entry.unwritten.begin() + whole);
}

// Pads the last sector with zeros, so a chain takes no more data after a call with a partial
// sector. Empty input adds no sector and leaves the chain as it is.
void CompoundFile::writeSectors(Chain& chain, std::span<const uint8_t> bytes)
{
    require(m_file.size() + bytes.size() <= kMaxFileSize, KitResult::kWriteFailed);
    chain.extend(m_allocation, piecesOf(kSectorSize, bytes.size()));
    m_file.append(bytes);
    m_file.append(std::vector<uint8_t>(roundUpTo(kSectorSize, bytes.size()) - bytes.size()));
}

// Returns the allocation table of the mini sectors.
std::vector<uint32_t> CompoundFile::finishStreams()
{
    std::vector<uint32_t> miniAllocation;
    ByteWriter smallStreams;
    for (Entry& entry : m_entries) {
        // Storages and the root have size 0 here and pass through the other branch without adding
        // anything.
        if (entry.size >= kSmallStreamLimit) {
            writeSectors(entry.chain, entry.unwritten);
        } else {
            // These links count mini sectors within the shared stream, so the padding below must
            // match: 100 bytes take 2 links and 128 bytes.
            entry.chain.extend(miniAllocation, piecesOf(kMiniSectorSize, entry.size));
            smallStreams.append(entry.unwritten).align(kMiniSectorSize);
        }
    }
    // The root takes over the shared stream after the loop, and its chain runs through the main
    // table whatever the size.
    m_entries[kRoot].size = smallStreams.size();
    writeSectors(m_entries[kRoot].chain, smallStreams.bytes());
    return miniAllocation;
}

// Builds a balanced search tree from sorted entries, the middle one on top. Of 5 entries, number 2
// becomes the root, with 1 and 4 below it.
CompoundFile::EntryId CompoundFile::linkTree(std::span<const EntryId> sorted)
{
    if (sorted.empty())
        return kNone;
    const size_t middle = sorted.size() / 2;
    m_entries[sorted[middle]].left = linkTree(sorted.first(middle));
    m_entries[sorted[middle]].right = linkTree(sorted.subspan(middle + 1));
    return sorted[middle];
}

std::vector<uint8_t> CompoundFile::makeDirectory()
{
    for (Entry& entry : m_entries) {
        // linkTree relies on this order, and a search by name follows it down the tree.
        std::ranges::sort(entry.children, {}, [this](EntryId child) { return sortKey(m_entries[child].name); });
        entry.childTree = linkTree(entry.children);
    }

    constexpr uint8_t kBlack = 1;  // a tree that is all black counts as a plain search tree
    constexpr size_t kStateAndTimesSize = 20;
    ByteWriter out;
    for (const Entry& entry : m_entries) {
        for (const char character : entry.name)
            out.u16(character);
        // Names need 1 to 31 characters: an empty one would get no padding, and a longer one
        // leaves no room for the terminator. The length counts bytes with the terminator, so "Root
        // Entry" gives 22.
        out.align(kNameBytes).u16(2 * (entry.name.size() + 1)).u8(static_cast<uint8_t>(entry.type)).u8(kBlack);
        putGuid(out.u32(entry.left).u32(entry.right).u32(entry.childTree), entry.storageClass);
        out.fill(kStateAndTimesSize)
            .u32(entry.type == EntryType::kStorage ? 0 : entry.chain.first)
            .u32(entry.size)
            .u32(0);
    }
    // Fills the sector with unused entries, four to a sector. Their links are kNone because 0
    // would point to the root.
    while (out.size() % kSectorSize != 0)
        out.fill(kNameBytes).u32(0).u32(kNone).u32(kNone).u32(kNone).align(kEntrySize);
    return out.bytes();
}

// The table also covers its own sectors and those of its index. Returns the table's sectors.
std::vector<uint32_t> CompoundFile::writeAllocationTable(Chain& index)
{
    // The last link of an index sector leads to the next one.
    constexpr size_t kIndexedPerSector = kLinksPerSector - 1;
    size_t tableCount = 0;
    size_t indexCount = 0;
    // Each added sector needs a link itself, so the count grows until the table covers everything.
    // With 128 links in use, one sector falls short by its own link and two are taken.
    while (tableCount * kLinksPerSector < m_allocation.size() + tableCount + indexCount) {
        ++tableCount;
        indexCount = piecesOf(kIndexedPerSector, tableCount - std::min(tableCount, kHeaderIndexSize));
    }
    std::vector<uint32_t> tableSectors(tableCount);
    // The numbers must be taken before the table is resized, while its size is still the next free
    // sector.
    std::iota(tableSectors.begin(), tableSectors.end(), static_cast<uint32_t>(m_allocation.size()));
    m_allocation.resize(m_allocation.size() + tableCount, kTableSector);
    const auto firstIndexSector = static_cast<uint32_t>(m_allocation.size());
    m_allocation.resize(m_allocation.size() + indexCount, kIndexSector);
    // Appended directly, since writeSectors would lengthen the table that is being written. The
    // index sectors follow in the order of their links.
    m_file.append(encodeLinks(m_allocation));

    for (uint32_t i = 0; i < indexCount; ++i) {
        // The header lists the first 109, so index sector 0 begins with number 109 and sector 1
        // with number 236.
        const std::span unlisted = std::span(tableSectors).subspan(kHeaderIndexSize + kIndexedPerSector * i);
        std::vector<uint32_t> links(kLinksPerSector, kNone);
        std::copy_n(unlisted.begin(), std::min(unlisted.size(), kIndexedPerSector), links.begin());
        links.back() = i + 1 < indexCount ? firstIndexSector + i + 1 : kEndOfChain;
        m_file.append(encodeLinks(links));
        index = {firstIndexSector, firstIndexSector + i};
    }
    return tableSectors;
}

void CompoundFile::finish()
{
    Chain miniTable, directory, index;
    // The order matters: finishing the streams settles the chains and sizes that the directory
    // records, and the allocation table comes last because it must cover everything before it.
    const std::vector<uint8_t> miniLinks = encodeLinks(finishStreams());
    writeSectors(miniTable, miniLinks);
    writeSectors(directory, makeDirectory());
    const std::vector<uint32_t> tableSectors = writeAllocationTable(index);

    constexpr uint16_t kMinorVersion = 0x3E, kMajorVersion = 3, kLittleEndianMark = 0xFFFE;
    ByteWriter header;
    header.append(kSignature).fill(sizeof(GUID)).u16(kMinorVersion).u16(kMajorVersion).u16(kLittleEndianMark);
    header.u16(kSectorShift).u16(kMiniSectorShift).fill(10).u32(tableSectors.size()).u32(directory.first).u32(0);
    header.u32(kSmallStreamLimit).u32(miniTable.first).u32(miniLinks.size() / kSectorSize);
    // Index sectors lie side by side, so their count follows from the first and last.
    header.u32(index.first).u32(index.first == kEndOfChain ? 0 : index.last - index.first + 1);
    // 76 bytes of fields and 109 links of 4 bytes fill the reserved 512 exactly.
    for (size_t i = 0; i < kHeaderIndexSize; ++i)
        header.u32(i < tableSectors.size() ? tableSectors[i] : kNone);
    m_file.writeAt(0, header.bytes());
}

}  // namespace dravix::kit
