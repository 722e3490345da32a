// Files and folders. Paths are narrow text: the ANSI code page on Windows, UTF-8 elsewhere. A failure is an empty or
// false result, with its reason in lastError().
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/system_error.h"

namespace dravix::platform {

// An open file, closed with the object. Nobody else can open a file that is open for writing.
class File {
public:
    enum class Mode {
        kRead,    // an existing file, read-only
        kUpdate,  // read and write; created when missing, kept when present
        kCreate,  // read and write; emptied when present
        // Write-only into what is there, a file or a device, which keeps what it holds until it is written over. A pipe
        // that nobody reads refuses it, rather than have the writer wait for ever.
        kOverwrite,
    };

    File() = default;
    File(const std::string& path, Mode mode);
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    explicit operator bool() const { return m_handle != kClosed; }

    // Both are false unless every byte was moved.
    [[nodiscard]] bool readAt(uint64_t offset, std::span<uint8_t> bytes) const;
    [[nodiscard]] bool writeAt(uint64_t offset, std::span<const uint8_t> bytes);

    uint64_t size() const;
    [[nodiscard]] bool resize(uint64_t size);
    // Grows the file to at least `size` bytes together with the disk space for them, so that writing them cannot find
    // the disk full.
    [[nodiscard]] bool reserve(uint64_t size);
    // Stores what was written on the disk.
    [[nodiscard]] bool flush();

    // Safe to repeat. False when data that was written could not be stored.
    bool close();

private:
    friend class Mapping;
    static constexpr intptr_t kClosed = -1;

    intptr_t m_handle = kClosed;
};

// A new, empty file, deleted with the object: in the temporary folder, for this user alone, or beside a file that it is
// to replace.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;
    ~TemporaryFile();

    // Under a free name that starts with `prefix`.
    static TemporaryFile withPrefix(std::string_view prefix);
    // Under exactly this name; fails when the name is taken.
    static TemporaryFile withName(std::string_view name);
    // Under a free name beside the file that `target` names once its links are followed, beginning with that file's
    // name as far as the system's limits leave room. It is for this user alone while the target is there, and has the
    // rights of any new file in the folder when it is not. For a target that is no file (a pipe, a device) it lies in
    // the temporary folder. It fails, as writing at the target would, when the folder cannot take a new file, the
    // system refuses the name, or the target is a folder or may not be written.
    static TemporaryFile beside(std::string_view target);

    explicit operator bool() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }

    // Puts what the closed file holds at the target, stored on the disk, so that the target is never found half
    // written: a file with one name is replaced by this one, which takes the old one's owner, rights and attributes;
    // a file with several names, or a pipe or a device, has this one copied into it. The object holds no file
    // afterwards: one that could not be put there is deleted, and the target keeps what it held.
    bool replace(const std::string& target);

private:
    static TemporaryFile created(std::string path, bool succeeded);
    bool putInPlace(const std::string& target);
    bool copyInto(const std::string& target, bool isFile) const;

    std::string m_path;
    int m_record = -1;       // its place in the record of the process's temporary files
    std::string m_target;    // as beside() was given it
    std::string m_resolved;  // the file that it names
};

// Removes every temporary file that the process holds, for a handler of a signal that ends it: it makes only the calls
// that such a handler may make. The engine lives in its host's process and installs no handler of its own; the host's
// handlers call this.
void removeTemporaryFiles();

// The full path of the file that a save to `name` is to write: one that a later change of the current folder cannot
// move, with symbolic links followed to the file they name, or for a link that names nothing, to the file it would
// create. A name whose folder is missing is made full and left as it is, to fail where it is written.
std::optional<std::string> resolvedPath(std::string_view name);

bool fileExists(const std::string& path);
bool removeFile(const std::string& path);

// True when the folder exists afterwards. Its parent must exist.
bool createFolder(const std::string& path);

// The bytes this user may still write to the volume that holds the folder.
std::optional<uint64_t> freeDiskSpace(const std::string& folder);

}  // namespace dravix::platform
