// Writes a compound file (structured storage, version 3): a tree of storages and streams in one file. Streams may grow
// side by side, and go to the disk as they do.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "codecs/bytes.h"
#include "codecs/kit/output_file.h"
#include "dravix/com_base.h"

namespace dravix::kit {

void putGuid(ByteWriter& out, const GUID& guid);

class CompoundFile {
public:
    using EntryId = uint32_t;
    static constexpr EntryId kRoot = 0;

    CompoundFile(OutputFile& file, const GUID& rootClass);

    // Names are ASCII, of at most 31 characters.
    EntryId addStorage(EntryId parent, std::string name, const GUID& storageClass);
    EntryId addStream(EntryId parent, std::string name, std::span<const uint8_t> firstBytes);

    void append(EntryId stream, std::span<const uint8_t> bytes);

    void finish();

private:
    static constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
    static constexpr uint32_t kNone = 0xFFFFFFFF;

    enum class EntryType : uint8_t { kStorage = 1, kStream = 2, kRootStorage = 5 };

    // Sectors that an allocation table links.
    struct Chain {
        void extend(std::vector<uint32_t>& table, size_t sectors);

        uint32_t first = kEndOfChain;
        uint32_t last = kEndOfChain;
    };

    struct Entry {
        std::string name;
        EntryType type = EntryType::kStream;
        GUID storageClass{};
        std::vector<EntryId> children;
        // The children of a storage form a search tree.
        EntryId left = kNone, right = kNone, childTree = kNone;

        uint64_t size = 0;
        Chain chain;
        std::vector<uint8_t> unwritten;
    };

    EntryId addEntry(EntryId parent, std::string name, EntryType type, const GUID& storageClass);
    void writeSectors(Chain& chain, std::span<const uint8_t> bytes);
    std::vector<uint32_t> finishStreams();
    EntryId linkTree(std::span<const EntryId> sorted);
    std::vector<uint8_t> makeDirectory();
    std::vector<uint32_t> writeAllocationTable(Chain& index);

    OutputFile& m_file;
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_allocation;  // for each sector, the next of its chain
};

}  // namespace dravix::kit
