// The file that a save writes. Unless the save comes to its end, the file goes with the object.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file.h"

namespace dravix::kit {

// Removes the file it is given, unless told to keep it. The file must be closed by then.
class FileRemover {
public:
    FileRemover() = default;
    FileRemover(const FileRemover&) = delete;
    FileRemover& operator=(const FileRemover&) = delete;
    ~FileRemover();

    // The path must outlive the object.
    void take(const std::string& path) { m_path = &path; }
    void keep() { m_path = nullptr; }

private:
    const std::string* m_path = nullptr;
};

// Small writes are gathered into large ones. Every failure is thrown.
class OutputFile {
public:
    explicit OutputFile(std::string path);

    uint64_t size() const { return m_flushed + m_pending.size(); }

    void append(std::span<const uint8_t> bytes);
    void writeAt(uint64_t offset, std::span<const uint8_t> bytes);
    void readAt(uint64_t offset, std::span<uint8_t> bytes);

    // Empties the file, to write it anew.
    void restart();

    void commit();

private:
    void flush();

    std::string m_path;
    FileRemover m_remover;
    platform::File m_file;
    uint64_t m_flushed = 0;
    std::vector<uint8_t> m_pending;
};

}  // namespace dravix::kit
