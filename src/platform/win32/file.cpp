#include "platform/file.h"

#include <windows.h>

#include <algorithm>

#include "platform/os.h"

namespace dravix::platform {
namespace {

// Network drives refuse very large transfers.
constexpr size_t kLargestTransferBytes = 16 << 20;
constexpr size_t kLongestName = 255;
// What a replacement takes from the file it replaces; ReplaceFileA keeps these itself, but not every system's does.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr std::string_view kLongPathPrefix = "\\\\?\\";
constexpr std::string_view kLongUncPrefix = "\\\\?\\UNC\\";

bool succeeded(BOOL result) { return result || os::failAsSystemSays(); }

HANDLE handleOf(os::Handle file) { return reinterpret_cast<HANDLE>(file); }

std::optional<os::Handle> create(const std::string& path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags)
{
    const HANDLE file = CreateFileA(path.c_str(), access, sharing, nullptr, disposition, flags, nullptr);
    if (!succeeded(file != INVALID_HANDLE_VALUE))
        return std::nullopt;
    return reinterpret_cast<os::Handle>(file);
}

template <class Call, class Byte>
std::optional<size_t> transfer(Call call, os::Handle file, uint64_t offset, std::span<Byte> bytes)
{
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD moved = 0;
    if (!succeeded(
            call(handleOf(file), bytes.data(), std::min(bytes.size(), kLargestTransferBytes), &moved, &position)))
        return std::nullopt;
    return moved;
}

// Opens the closed file again to store it on the disk.
bool flushed(const std::string& path)
{
    const std::optional<os::Handle> file = create(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, 0);
    if (!file)
        return false;
    const bool stored = os::flushFile(*file);
    return os::closeFile(*file) && stored;
}

// A program that keeps the file open without letting it be deleted keeps it from being replaced as well. Asked first,
// as some systems' replace leaves a copy of its own behind when it finds that out.
bool mayBeDeleted(const std::string& path)
{
    const std::optional<os::Handle> file =
        create(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, 0);
    return file && os::closeFile(*file);
}

bool existsAs(const std::string& path, DWORD folderAttribute)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == folderAttribute;
}

std::optional<std::string> fullPath(std::string_view name)
{
    const std::string text(name);
    std::string path(MAX_PATH, '\0');
    const DWORD length = GetFullPathNameA(text.c_str(), MAX_PATH, path.data(), nullptr);
    if (!succeeded(length != 0) || (length >= MAX_PATH && os::fail(SystemError::kPathNotFound)))
        return std::nullopt;
    path.resize(length);
    return path;
}

// The path that the system reaches through any links, without its prefix for long paths where it needs none.
std::optional<std::string> finalPath(const std::string& path)
{
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string final(MAX_PATH + kLongPathPrefix.size(), '\0');
    const DWORD length = GetFinalPathNameByHandleA(file, final.data(), final.size(), VOLUME_NAME_DOS);
    CloseHandle(file);
    if (length == 0 || length >= final.size())
        return std::nullopt;
    final.resize(length);
    if (final.starts_with(kLongUncPrefix))
        return "\\\\" + final.substr(kLongUncPrefix.size());
    if (final.starts_with(kLongPathPrefix))
        return final.substr(kLongPathPrefix.size());
    return final;
}

}  // namespace

std::optional<std::string> resolvedPath(std::string_view name)
{
    if (name.empty()) {
        os::fail(SystemError::kPathNotFound);
        return std::nullopt;
    }
    std::optional<std::string> path = fullPath(name);
    if (!path)
        return std::nullopt;
    std::optional<std::string> reached = finalPath(*path);
    return reached && reached->size() < MAX_PATH ? reached : path;
}

std::optional<os::Handle> os::openFile(const std::string& path, File::Mode mode)
{
    switch (mode) {
    case File::Mode::kRead: return create(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    case File::Mode::kOverwrite: return create(path, GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    case File::Mode::kCreate:
        return create(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    case File::Mode::kUpdate: break;
    }
    return create(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
}

// A temporary file takes its rights from the user's temporary folder; any other from the folder it is in, until it
// replaces a file whose rights it then takes.
os::HeldSignals::HeldSignals() = default;
os::HeldSignals::~HeldSignals() = default;

bool os::createNewFile(const std::string& path, NewFile kind)
{
    const DWORD attributes = kind == NewFile::kTemporary ? FILE_ATTRIBUTE_TEMPORARY : FILE_ATTRIBUTE_NORMAL;
    const std::optional<Handle> file = create(path, GENERIC_WRITE, 0, CREATE_NEW, attributes);
    return file && closeFile(*file);
}

bool os::mayOverwrite(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY;
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & refused) == 0 || fail(SystemError::kAccessDenied);
}

// Asking for no access at all, it finds a file that another program keeps to itself as well.
os::Found os::whatIsAt(const std::string& path)
{
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? Found::kNothing : Found::kFile;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
    const bool described = onDisk && GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!onDisk || !described || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Found::kOther;
    return information.nNumberOfLinks > 1 ? Found::kLinkedFile : Found::kFile;
}

size_t os::longestName(const std::string& folder)
{
    const size_t taken = folder.size() + (folder.ends_with('\\') || folder.ends_with('/') ? 0 : 1);
    return std::min(kLongestName, MAX_PATH - 1 - std::min<size_t>(MAX_PATH - 1, taken));
}

// A character of a double-byte code page takes its lead byte and the one after it.
std::string_view os::wholeCharacters(std::string_view name, size_t bytes)
{
    size_t whole = 0;
    while (whole < name.size()) {
        const size_t next = whole + (IsDBCSLeadByte(static_cast<BYTE>(name[whole])) ? 2 : 1);
        if (next > bytes)
            break;
        whole = next;
    }
    return name.substr(0, std::min(whole, name.size()));
}

bool os::moveFile(const std::string& from, const std::string& to)
{
    return flushed(from) &&
           succeeded(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

// The replaced file's attributes, security and names stay with its name. Without a copy of the replaced file to fall
// back on, a replacement that could not be renamed finds the name free.
bool os::replaceFile(const std::string& from, const std::string& to)
{
    const DWORD attributes = GetFileAttributesA(to.c_str());
    const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kKeptAttributes;
    SetFileAttributesA(from.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
    if (!flushed(from) || !mayBeDeleted(to))
        return false;
    if (ReplaceFileA(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
        return moveFile(from, to);
    return failAsSystemSays();
}

void os::removeNow(const char* path) { DeleteFileA(path); }

std::optional<size_t> os::readSome(Handle file, uint64_t offset, std::span<uint8_t> bytes)
{
    return transfer(ReadFile, file, offset, bytes);
}

std::optional<size_t> os::writeSome(Handle file, uint64_t offset, std::span<const uint8_t> bytes)
{
    return transfer(WriteFile, file, offset, bytes);
}

uint64_t os::fileSize(Handle file)
{
    LARGE_INTEGER size;
    return succeeded(GetFileSizeEx(handleOf(file), &size)) ? size.QuadPart : 0;
}

bool os::resizeFile(Handle file, uint64_t size)
{
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    return succeeded(SetFilePointerEx(handleOf(file), end, nullptr, FILE_BEGIN) && SetEndOfFile(handleOf(file)));
}

bool os::reserveFile(Handle file, uint64_t size) { return size <= fileSize(file) || resizeFile(file, size); }

bool os::flushFile(Handle file) { return succeeded(FlushFileBuffers(handleOf(file))); }

bool os::closeFile(Handle file) { return succeeded(CloseHandle(handleOf(file))); }

std::optional<uint64_t> os::freeDiskSpace(const std::string& folder)
{
    ULARGE_INTEGER available;
    if (!succeeded(GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr)))
        return std::nullopt;
    return available.QuadPart;
}

bool fileExists(const std::string& path) { return existsAs(path, 0) || os::fail(SystemError::kFileNotFound); }

bool removeFile(const std::string& path) { return succeeded(DeleteFileA(path.c_str())); }

bool createFolder(const std::string& path)
{
    return succeeded(CreateDirectoryA(path.c_str(), nullptr)) || existsAs(path, FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace dravix::platform
