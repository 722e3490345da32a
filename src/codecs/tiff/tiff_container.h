// The structure of a TIFF file without its meaning: the header, the chain of directories, and the tagged values of the
// one directory that is held in memory. Nothing read from the file is trusted.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codecs/bytes.h"
#include "codecs/tiff/tiff_types.h"
#include "platform/file.h"

namespace dravix {

class TiffContainer {
public:
    // The byte order is that of a file to be created; an existing file brings its own.
    explicit TiffContainer(std::string path, ByteOrder byteOrder = ByteOrder::kLittleEndian);

    // Both leave the file closed when they fail. Opening never creates a file.
    TiffStatus createFile();
    TiffStatus openFile(platform::File::Mode mode = platform::File::Mode::kUpdate);
    TiffStatus closeFile();

    ByteOrder byteOrder() const { return m_byteOrder; }

    // The file offset of a directory, counted from 0; nothing when the chain ends, breaks or loops before it.
    std::optional<uint32_t> seekDirectory(int32_t index) const;

    // Ends the chain after its first `count` directories. The others stay in the file, out of reach.
    TiffStatus keepDirectories(int32_t count);

    // Cutting the file back to an earlier end frees what was written since; the chain must no longer lead there.
    uint32_t endOfFile() const { return static_cast<uint32_t>(m_fileSize); }
    TiffStatus cutFile(uint32_t end);

    const TiffEntry* findTag(TiffTag tag) const;

    // Up to `count` values from `first` on. A rational comes as its numerator and its denominator.
    TiffStatus getTagData(TiffTag tag, uint32_t first, uint32_t count, std::vector<uint32_t>& values) const;
    std::optional<uint32_t> getTagValue(TiffTag tag, uint32_t index = 0) const;

    // Values that do not fit the entry are appended to the file. A rational is given as two values.
    TiffStatus setTagArray(TiffTag tag, TiffType type, std::span<const uint32_t> values);
    TiffStatus setTagValue(TiffTag tag, TiffType type, uint32_t value) { return setTagArray(tag, type, {&value, 1}); }
    TiffStatus removeTag(TiffTag tag);

protected:
    // A directory that was read can have its entries replaced but none added; a new one has room for 42.
    TiffStatus readEntries(int32_t index);
    void startEntries();

    // Appends the directory and links it to the end of the chain.
    TiffStatus writeEntries();

    // Both change the directory that was written last, in memory and in the file.
    TiffStatus setEntryElement(TiffTag tag, uint32_t index, uint32_t value);
    TiffStatus keepEntryElements(TiffTag tag, uint32_t count);

    // Fails when the file would outgrow its 32-bit offsets.
    TiffStatus append(std::span<const uint8_t> bytes);

    const platform::File& file() const { return m_file; }

private:
    std::optional<uint32_t> read32(uint64_t offset) const;
    std::optional<uint16_t> readEntryCount(uint32_t directory) const;
    std::optional<uint64_t> findLink(int32_t index) const;
    TiffStatus write(uint64_t offset, std::span<const uint8_t> bytes);
    TiffStatus addEntry(const TiffEntry& entry);
    TiffStatus replaceWrittenEntry(const TiffEntry& entry);

    std::string m_path;
    ByteOrder m_byteOrder;
    platform::File m_file;
    uint64_t m_fileSize = 0;
    std::vector<TiffEntry> m_dirEntries;  // by ascending tag
    size_t m_dirCapacity = 0;
    uint32_t m_ifdOffset = 0;
};

}  // namespace dravix
