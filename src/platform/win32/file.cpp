#include "platform/file.h"

#include <windows.h>

#include <algorithm>

#include "platform/os.h"

namespace dravix::platform {
namespace {

// Network drives refuse very large transfers.
constexpr size_t kLargestTransferBytes = 16 << 20;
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
    if (mode == File::Mode::kRead)
        return create(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    const DWORD disposition = mode == File::Mode::kCreate ? CREATE_ALWAYS : OPEN_ALWAYS;
    return create(path, GENERIC_READ | GENERIC_WRITE, 0, disposition, FILE_ATTRIBUTE_NORMAL);
}

// A temporary file takes its rights from the user's temporary folder.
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

bool os::moveFile(const std::string& from, const std::string& to)
{
    return succeeded(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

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
