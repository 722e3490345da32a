#include "platform/file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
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

// A pipe is opened without waiting for a reader, and written to with waiting.
int openFlags(File::Mode mode)
{
    switch (mode) {
    case File::Mode::kRead: return O_RDONLY;
    case File::Mode::kOverwrite: return O_WRONLY | O_NONBLOCK;
    default: return O_RDWR | O_CREAT;
    }
}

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

// Opens the closed file again to prepare it, and stores it with what was prepared on the disk.
template <class Prepare>
bool settle(const std::string& path, Prepare prepare)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (!succeeded(file < 0 ? -1 : 0))
        return false;
    const bool settled = prepare(file) && succeeded(fsync(file));
    close(file);
    return settled;
}

// Where the folder cannot be opened or flushed, as on some network file systems, the rename is as safe as it gets.
bool flushFolder(const std::string& folder)
{
    const int file = open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file >= 0) {
        fsync(file);
        close(file);
    }
    return true;
}

// The owner first, as a change of owner clears the set-user and set-group bits. Only a privileged user may give a
// file away, and only to a group it is in, so what is not permitted is left as it is.
bool takeOwnerAndRights(int file, const struct stat& old)
{
    if (fchown(file, old.st_uid, old.st_gid) != 0)
        fchown(file, -1, old.st_gid);
    return succeeded(fchmod(file, old.st_mode & 07777));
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
    const int file = open(path.c_str(), openFlags(mode) | O_CLOEXEC, kOrdinaryFile);
    if (file < 0) {
        mode == File::Mode::kRead || mode == File::Mode::kOverwrite ? failAsSystemSays() : failToCreate();
        return std::nullopt;
    }
    if (claim(file, mode) && (mode != File::Mode::kOverwrite || succeeded(fcntl(file, F_SETFL, 0))))
        return file;
    close(file);
    return std::nullopt;
}

static_assert(sizeof(sigset_t) <= os::HeldSignals::kMaskBytes && alignof(sigset_t) <= 8);

os::HeldSignals::HeldSignals()
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, reinterpret_cast<sigset_t*>(m_before));
}

os::HeldSignals::~HeldSignals() { pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(m_before), nullptr); }

bool os::createNewFile(const std::string& path, NewFile kind)
{
    const mode_t rights = kind == NewFile::kOrdinary ? kOrdinaryFile : kPrivateFile;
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

os::Found os::whatIsAt(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return Found::kNothing;
    if (!S_ISREG(status.st_mode))
        return Found::kOther;
    return status.st_nlink > 1 ? Found::kLinkedFile : Found::kFile;
}

size_t os::longestName(const std::string& folder)
{
    const std::string existing = folder.empty() ? "/" : folder;
    const long name = pathconf(existing.c_str(), _PC_NAME_MAX);
    const size_t room = PATH_MAX - 1 - std::min<size_t>(PATH_MAX - 1, existing.size() + 1);
    return std::min(name > 0 ? static_cast<size_t>(name) : NAME_MAX, room);
}

// Names are UTF-8, whose continuing bytes begin with the bits 10.
std::string_view os::wholeCharacters(std::string_view name, size_t bytes)
{
    if (bytes >= name.size())
        return name;
    while (bytes > 0 && (static_cast<uint8_t>(name[bytes]) & 0xC0) == 0x80)
        --bytes;
    return name.substr(0, bytes);
}

bool os::moveFile(const std::string& from, const std::string& to)
{
    return settle(from, [](int) { return true; }) && succeeded(rename(from.c_str(), to.c_str())) &&
           flushFolder(folderOf(to));
}

bool os::replaceFile(const std::string& from, const std::string& to)
{
    struct stat status;
    if (!succeeded(stat(to.c_str(), &status)))
        return false;
    return settle(from, [&](int file) { return takeOwnerAndRights(file, status); }) &&
           succeeded(rename(from.c_str(), to.c_str())) && flushFolder(folderOf(to));
}

void os::removeNow(const char* path) { unlink(path); }

std::optional<size_t> os::readSome(Handle file, uint64_t offset, std::span<uint8_t> bytes)
{
    return countMoved([&] { return pread(file, bytes.data(), bytes.size(), offset); });
}

std::optional<size_t> os::writeSome(Handle file, uint64_t offset, std::span<const uint8_t> bytes)
{
    // A pipe or a terminal has no offsets, and takes the bytes in the order they come.
    return countMoved([&] {
        const ssize_t count = pwrite(file, bytes.data(), bytes.size(), offset);
        return count < 0 && errno == ESPIPE ? write(file, bytes.data(), bytes.size()) : count;
    });
}

uint64_t os::fileSize(Handle file)
{
    struct stat status;
    return succeeded(fstat(file, &status)) ? status.st_size : 0;
}

bool os::resizeFile(Handle file, uint64_t size) { return succeeded(ftruncate(file, size)); }

// A file system that cannot reserve space finds out about a full disk while it is written, as before.
bool os::reserveFile(Handle file, uint64_t size)
{
    if (size <= fileSize(file))
        return true;
    const int error = posix_fallocate(file, 0, static_cast<off_t>(size));
    errno = error;
    return error == 0 || error == EOPNOTSUPP || error == EINVAL || failAsSystemSays();
}

bool os::flushFile(Handle file) { return succeeded(fsync(file)); }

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
