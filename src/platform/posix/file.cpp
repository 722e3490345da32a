#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/os.h"
#include "platform/paths.h"

namespace dravix::platform {
namespace {

constexpr mode_t kOrdinaryFile = 0666;
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kOrdinaryFolder = 0777;
// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;

bool succeeded(int result) { return result == 0 || os::failAsSystemSays(); }

// What is missing when a file cannot be created is its folder.
bool failToCreate() { return errno == ENOENT ? os::fail(SystemError::kPathNotFound) : os::failAsSystemSays(); }

bool isFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Keeps readers and writers apart as Windows does, and empties the file only once it is ours.
bool claim(int file, File::Mode mode)
{
    struct stat status;
    if (!succeeded(fstat(file, &status)))
        return false;
    if (S_ISDIR(status.st_mode))
        return os::fail(SystemError::kAccessDenied);
    if (!S_ISREG(status.st_mode))
        return true;
    // A file system that has no locks is still usable.
    if (flock(file, (mode == File::Mode::kRead ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return os::failAsSystemSays();
    // Some file systems flush a file at its close once it has been truncated, even if it was empty.
    return mode != File::Mode::kCreate || os::fileSize(file) == 0 || succeeded(ftruncate(file, 0));
}

std::optional<std::string> realPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    return real ? std::optional<std::string>(real.get()) : std::nullopt;
}

std::optional<std::string> currentFolder()
{
    std::unique_ptr<char, decltype(&free)> folder(getcwd(nullptr, 0), &free);
    return folder ? std::optional<std::string>(folder.get()) : std::nullopt;
}

std::optional<std::string> linkTarget(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return std::nullopt;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<size_t>(length) == target.size())
        return std::nullopt;
    target.resize(length);
    return target;
}

std::string leafOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Follows the links of a name that leads to nothing, one at a time, each relative to the real folder that holds it.
std::string followedToNothing(std::string path)
{
    for (int link = 0; link < kMostLinks; ++link) {
        const std::string parent = folderOf(path);
        const std::optional<std::string> folder = realPath(parent.empty() ? "/" : parent);
        if (!folder)
            return path;
        path = joinPath(*folder, leafOf(path));
        const std::optional<std::string> target = linkTarget(path);
        if (!target)
            return path;
        path = target->starts_with('/') ? *target : joinPath(*folder, *target);
    }
    return path;
}

template <class Call>
std::optional<size_t> countMoved(Call call)
{
    ssize_t count;
    do {
        count = call();
    } while (count < 0 && errno == EINTR);
    if (count >= 0)
        return count;
    os::failAsSystemSays();
    return std::nullopt;
}

}  // namespace

std::optional<os::Handle> os::openFile(const std::string& path, File::Mode mode)
{
    const bool reading = mode == File::Mode::kRead;
    const int file = open(path.c_str(), (reading ? O_RDONLY : O_RDWR | O_CREAT) | O_CLOEXEC, kOrdinaryFile);
    if (file < 0) {
        reading ? failAsSystemSays() : failToCreate();
        return std::nullopt;
    }
    if (claim(file, mode))
        return file;
    close(file);
    return std::nullopt;
}

bool os::createNewFile(const std::string& path, NewFile kind)
{
    const mode_t rights = kind == NewFile::kTemporary ? kPrivateFile : kOrdinaryFile;
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, rights);
    return file < 0 ? failToCreate() : closeFile(file);
}

// A rename would replace a file that may not be written, as it asks only the folder.
bool os::mayOverwrite(const std::string& path)
{
    if (access(path.c_str(), F_OK) != 0)
        return true;
    return (!isFolder(path) || fail(SystemError::kAccessDenied)) && succeeded(access(path.c_str(), W_OK));
}

bool os::moveFile(const std::string& from, const std::string& to)
{
    return succeeded(rename(from.c_str(), to.c_str()));
}

std::optional<size_t> os::readSome(Handle file, uint64_t offset, std::span<uint8_t> bytes)
{
    return countMoved([&] { return pread(file, bytes.data(), bytes.size(), offset); });
}

std::optional<size_t> os::writeSome(Handle file, uint64_t offset, std::span<const uint8_t> bytes)
{
    return countMoved([&] { return pwrite(file, bytes.data(), bytes.size(), offset); });
}

uint64_t os::fileSize(Handle file)
{
    struct stat status;
    return succeeded(fstat(file, &status)) ? status.st_size : 0;
}

bool os::resizeFile(Handle file, uint64_t size) { return succeeded(ftruncate(file, size)); }

bool os::closeFile(Handle file)
{
    // A mapping or a child process would otherwise keep the lock alive.
    flock(file, LOCK_UN);
    return succeeded(close(file));
}

std::optional<uint64_t> os::freeDiskSpace(const std::string& folder)
{
    struct statvfs volume;
    if (!succeeded(statvfs(folder.c_str(), &volume)))
        return std::nullopt;
    return uint64_t{volume.f_bavail} * volume.f_frsize;
}

std::optional<std::string> resolvedPath(std::string_view name)
{
    if (name.empty()) {
        os::fail(SystemError::kPathNotFound);
        return std::nullopt;
    }
    std::string path(name);
    if (!path.starts_with('/')) {
        const std::optional<std::string> folder = currentFolder();
        if (!folder) {
            os::failAsSystemSays();
            return std::nullopt;
        }
        path = joinPath(*folder, path);
    }
    if (std::optional<std::string> real = realPath(path))
        return real;
    // A link of the system's own, to a pipe say, opens what it names but resolves to no name.
    struct stat status;
    if (stat(path.c_str(), &status) == 0)
        return path;
    return followedToNothing(std::move(path));
}

bool fileExists(const std::string& path) { return succeeded(access(path.c_str(), F_OK)) && !isFolder(path); }

bool removeFile(const std::string& path) { return succeeded(unlink(path.c_str())); }

bool createFolder(const std::string& path) { return succeeded(mkdir(path.c_str(), kOrdinaryFolder)) || isFolder(path); }

}  // namespace dravix::platform
