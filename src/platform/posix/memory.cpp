/*
 * Hands out memory and file views from mmap; a mapping that fails records errno through
 * `failAsSystemSays` and comes back as null.
 */
#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>

#include "platform/os.h"

namespace dravix::platform::os {
namespace {

constexpr int kReadWrite = PROT_READ | PROT_WRITE;

uint8_t* map(size_t size, int protection, int flags, int file = -1)
{
    void* address = mmap(nullptr, size, protection, flags, file, 0);
    if (address != MAP_FAILED)
        return static_cast<uint8_t*>(address);
    failAsSystemSays();
    return nullptr;
}

}  // namespace

uint8_t* mapAnonymous(size_t size) { return map(size, kReadWrite, MAP_PRIVATE | MAP_ANONYMOUS); }

uint8_t* mapFile(Handle file, size_t size, bool writable)
{
    // Writing to a hole on a full disk would be a bus error.
    if (const int error = writable ? posix_fallocate(file, 0, size) : 0) {
        // posix_fallocate returns its error and leaves errno alone, but `failAsSystemSays` reads
        // errno.
        errno = error;
        failAsSystemSays();
        return nullptr;
    }
    return map(size, writable ? kReadWrite : PROT_READ, MAP_SHARED, file);
}

void unmap(std::span<uint8_t> view) { munmap(view.data(), view.size()); }

// PROT_NONE takes the addresses only; touching a page before `commitMemory` has opened it raises
// SIGSEGV.
uint8_t* reserveMemory(size_t size) { return map(size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS); }

bool commitMemory(std::span<uint8_t> pages)
{
    // The start must lie on a page boundary, as mprotect demands. `failAsSystemSays` returns
    // false, which becomes the answer.
    return mprotect(pages.data(), pages.size(), kReadWrite) == 0 || failAsSystemSays();
}

void releaseMemory(std::span<uint8_t> range) { unmap(range); }

}  // namespace dravix::platform::os
