#include "platform/file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <random>
#include <utility>
#include <vector>

#include "platform/os.h"
#include "platform/overrides.h"
#include "platform/paths.h"

namespace dravix::platform {
namespace {

constexpr int kTemporaryNameAttempts = 100;
constexpr std::string_view kReplacementMark = "~";
constexpr std::string_view kTemporaryExtension = ".tmp";
constexpr uint64_t kCopyBlockBytes = 1 << 20;
constexpr size_t kLongestPathBytes = 4096;  // with its closing zero, on any of the systems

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
        TemporaryFile file = create(std::to_string(random()));
        if (file || lastError() != SystemError::kFileExists || attempt == kTemporaryNameAttempts)
            return file;
    }
}

std::string leafOf(const std::string& path) { return path.substr(path.find_last_of(os::kPathSeparators) + 1); }

// The target's name, shortened where the folder's limits leave no room for the rest, and the number.
std::string replacementName(const std::string& target, std::string_view number)
{
    const std::string folder = folderOf(target);
    const size_t longest = os::longestName(folder);
    std::string tail = std::string(kReplacementMark).append(number).append(kTemporaryExtension);
    tail.resize(std::min(tail.size(), longest));
    const std::string leaf = leafOf(target);
    return joinPath(folder, std::string(os::wholeCharacters(leaf, longest - tail.size())).append(tail));
}

// The temporary files of the process, for a handler of a signal to remove: in slots of fixed size, which it reads
// without a lock or the heap. A file that finds them all taken is only removed with its object.
class LiveFiles {
public:
    int add(const std::string& path)
    {
        if (path.size() >= kLongestPathBytes)
            return -1;
        for (size_t index = 0; index < kSlots; ++index) {
            Slot& slot = m_slots[index];
            int free = kFree;
            if (!slot.state.compare_exchange_strong(free, kFilling))
                continue;
            std::ranges::copy(path, slot.path.begin());
            slot.path[path.size()] = '\0';
            slot.state = kLive;
            return static_cast<int>(index);
        }
        return -1;
    }

    void remove(int index)
    {
        if (index >= 0)
            m_slots[index].state = kFree;
    }

    void removeAll()
    {
        for (Slot& slot : m_slots)
            if (slot.state == kLive)
                os::removeNow(slot.path.data());
    }

private:
    static constexpr size_t kSlots = 32;
    static constexpr int kFree = 0, kFilling = 1, kLive = 2;
    static_assert(std::atomic<int>::is_always_lock_free);

    struct Slot {
        std::atomic<int> state = kFree;
        std::array<char, kLongestPathBytes> path{};
    };

    std::array<Slot, kSlots> m_slots{};
};

// Made before any code runs, so that a handler never finds it half made.
constinit LiveFiles liveFiles;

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

bool File::reserve(uint64_t size) { return hasRoomFor(*this, size) && os::reserveFile(m_handle, size); }

bool File::flush() { return os::flushFile(m_handle); }

bool File::close() { return m_handle == kClosed || os::closeFile(std::exchange(m_handle, kClosed)); }

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : m_path(std::exchange(other.m_path, {})),
      m_record(std::exchange(other.m_record, -1)),
      m_target(std::move(other.m_target)),
      m_resolved(std::move(other.m_resolved))
{
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept
{
    TemporaryFile old(std::move(other));
    std::swap(m_path, old.m_path);
    std::swap(m_record, old.m_record);
    std::swap(m_target, old.m_target);
    std::swap(m_resolved, old.m_resolved);
    return *this;
}

TemporaryFile::~TemporaryFile()
{
    if (!m_path.empty())
        removeFile(m_path);
    liveFiles.remove(m_record);
}

TemporaryFile TemporaryFile::created(std::string path, bool succeeded)
{
    TemporaryFile file;
    if (succeeded) {
        file.m_record = liveFiles.add(path);
        file.m_path = std::move(path);
    }
    return file;
}

TemporaryFile TemporaryFile::withPrefix(std::string_view prefix)
{
    return underFreeName([&](std::string_view number) {
        return withName(std::string(prefix).append(number).append(kTemporaryExtension));
    });
}

TemporaryFile TemporaryFile::withName(std::string_view name)
{
    std::string path = joinPath(temporaryFolder(), name);
    const os::HeldSignals held;
    const bool succeeded = os::createNewFile(path, os::NewFile::kTemporary);
    return created(std::move(path), succeeded);
}

TemporaryFile TemporaryFile::beside(std::string_view target)
{
    const std::optional<std::string> resolved = resolvedPath(target);
    if (!resolved || !os::mayOverwrite(*resolved))
        return {};
    // A pipe or a device is copied into, from a file of this user's own.
    const os::Found found = os::whatIsAt(*resolved);
    const bool other = found == os::Found::kOther;
    const std::string base = other ? joinPath(temporaryFolder(), leafOf(*resolved)) : *resolved;
    const os::NewFile kind = other                          ? os::NewFile::kTemporary
                             : found == os::Found::kNothing ? os::NewFile::kOrdinary
                                                            : os::NewFile::kPrivate;
    // The target's name with a number added: a name that the system refuses is refused now, and one that is left
    // behind tells what it was for.
    TemporaryFile file = underFreeName([&](std::string_view number) {
        std::string path = replacementName(base, number);
        const os::HeldSignals held;
        const bool succeeded = os::createNewFile(path, kind);
        return created(std::move(path), succeeded);
    });
    if (file) {
        file.m_target = target;
        file.m_resolved = *resolved;
    }
    return file;
}

bool TemporaryFile::replace(const std::string& target)
{
    // The name as it was given to beside(), which a change of the current folder since may have moved.
    const std::string resolved = target == m_target ? m_resolved : resolvedPath(target).value_or(target);
    const bool succeeded = putInPlace(resolved);
    const SystemError reason = lastError();
    *this = {};
    return succeeded || os::fail(reason);
}

// A rename would split a file with several names, and put a file in place of a pipe or a device.
bool TemporaryFile::putInPlace(const std::string& target)
{
    const os::Found found = os::whatIsAt(target);
    if (found == os::Found::kLinkedFile || found == os::Found::kOther)
        return copyInto(target, found == os::Found::kLinkedFile);
    const bool moved = found == os::Found::kFile ? os::replaceFile(m_path, target) : os::moveFile(m_path, target);
    if (moved)
        m_path.clear();
    return moved;
}

// Into a file, the copy has its space before it begins, and the old bytes beyond it are cut off once it is done.
bool TemporaryFile::copyInto(const std::string& target, bool isFile) const
{
    const File source(m_path, File::Mode::kRead);
    File destination(target, File::Mode::kOverwrite);
    if (!source || !destination)
        return false;
    const uint64_t size = source.size();
    // The block comes first: memory that runs out must find the target as it was, not grown for the copy.
    std::vector<uint8_t> buffer(std::min(kCopyBlockBytes, size));
    if (isFile && !destination.reserve(size))
        return false;
    for (uint64_t copied = 0; copied < size;) {
        const std::span<uint8_t> block(buffer.data(), std::min<uint64_t>(buffer.size(), size - copied));
        if (!source.readAt(copied, block) || !destination.writeAt(copied, block))
            return false;
        copied += block.size();
    }
    return (!isFile || (destination.resize(size) && destination.flush())) && destination.close();
}

void removeTemporaryFiles() { liveFiles.removeAll(); }

std::optional<uint64_t> freeDiskSpace(const std::string& folder)
{
    // With its closing separator, "C:" is the drive's root and a network share is a folder.
    const std::optional<uint64_t> space = os::freeDiskSpace(joinPath(folder, ""));
    return space && DiskLimit::current() ? DiskLimit::current()->freeBytes : space;
}

}  // namespace dravix::platform
