#include "platform/file.h"

#include <random>
#include <utility>

#include "platform/os.h"
#include "platform/overrides.h"
#include "platform/paths.h"

namespace dravix::platform {
namespace {

constexpr int kTemporaryNameAttempts = 100;
constexpr std::string_view kReplacementMark = "~";

bool hasRoomFor(const File& file, uint64_t size)
{
    const DiskLimit* limit = DiskLimit::current();
    return !limit || size <= limit->freeBytes || size <= file.size() || os::fail(SystemError::kDiskFull);
}

// Repeats a call that may move only some of the bytes. `stalled` is the reason to give when it moves none.
template <class Byte, class MoveSome>
bool moveAll(MoveSome moveSome, os::Handle file, uint64_t offset, std::span<Byte> bytes, SystemError stalled)
{
    while (!bytes.empty()) {
        const std::optional<size_t> moved = moveSome(file, offset, bytes);
        if (!moved)
            return false;
        if (*moved == 0)
            return os::fail(stalled);
        offset += *moved;
        bytes = bytes.subspan(*moved);
    }
    return true;
}

// Tries names that end in a random number until `create` makes a file under one that was free.
template <class Create>
TemporaryFile underFreeName(Create create)
{
    std::random_device random;
    for (int attempt = 1;; ++attempt) {
        TemporaryFile file = create(std::to_string(random()) + ".tmp");
        if (file || lastError() != SystemError::kFileExists || attempt == kTemporaryNameAttempts)
            return file;
    }
}

}  // namespace

File::File(const std::string& path, Mode mode) : m_handle(os::openFile(path, mode).value_or(kClosed)) {}

File::File(File&& other) noexcept : m_handle(std::exchange(other.m_handle, kClosed)) {}

File& File::operator=(File&& other) noexcept
{
    File old(std::move(other));
    std::swap(m_handle, old.m_handle);
    return *this;
}

File::~File() { close(); }

bool File::readAt(uint64_t offset, std::span<uint8_t> bytes) const
{
    return moveAll(os::readSome, m_handle, offset, bytes, SystemError::kEndOfFile);
}

bool File::writeAt(uint64_t offset, std::span<const uint8_t> bytes)
{
    return hasRoomFor(*this, offset + bytes.size()) &&
           moveAll(os::writeSome, m_handle, offset, bytes, SystemError::kDiskFull);
}

uint64_t File::size() const { return os::fileSize(m_handle); }

bool File::resize(uint64_t size) { return hasRoomFor(*this, size) && os::resizeFile(m_handle, size); }

bool File::close() { return m_handle == kClosed || os::closeFile(std::exchange(m_handle, kClosed)); }

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept
{
    TemporaryFile old(std::move(other));
    m_path.swap(old.m_path);
    return *this;
}

TemporaryFile::~TemporaryFile()
{
    if (!m_path.empty())
        removeFile(m_path);
}

TemporaryFile TemporaryFile::created(std::string path, bool succeeded)
{
    TemporaryFile file;
    if (succeeded)
        file.m_path = std::move(path);
    return file;
}

TemporaryFile TemporaryFile::withPrefix(std::string_view prefix)
{
    return underFreeName([&](std::string_view number) { return withName(std::string(prefix).append(number)); });
}

TemporaryFile TemporaryFile::withName(std::string_view name)
{
    std::string path = joinPath(temporaryFolder(), name);
    const bool succeeded = os::createNewFile(path, os::NewFile::kTemporary);
    return created(std::move(path), succeeded);
}

TemporaryFile TemporaryFile::beside(std::string_view target)
{
    if (!os::mayOverwrite(std::string(target)))
        return {};
    // The target's name with a number added: a name that the system refuses is refused now, the file lands in the same
    // folder however the path names it, and one that is left behind tells what it was for.
    return underFreeName([&](std::string_view number) {
        std::string path = std::string(target).append(kReplacementMark).append(number);
        const bool succeeded = os::createNewFile(path, os::NewFile::kOrdinary);
        return created(std::move(path), succeeded);
    });
}

bool TemporaryFile::replace(const std::string& target)
{
    if (os::moveFile(m_path, target)) {
        m_path.clear();
        return true;
    }
    const SystemError reason = lastError();
    *this = {};
    return os::fail(reason);
}

std::optional<uint64_t> freeDiskSpace(const std::string& folder)
{
    // With its closing separator, "C:" is the drive's root and a network share is a folder.
    const std::optional<uint64_t> space = os::freeDiskSpace(joinPath(folder, ""));
    return space && DiskLimit::current() ? DiskLimit::current()->freeBytes : space;
}

}  // namespace dravix::platform
