// Stand-ins for the machine's clock, registry, folders and limits. Each holds for as long as its object lives, and they
// nest. The private registry holds for the whole process; the others for the code linked into the same module.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/settings.h"
#include "platform/system_error.h"

namespace dravix::platform {

// Makes the newest living `Derived` known to the platform layer.
template <class Derived>
class Override {
public:
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

    // Null when none is in force.
    static Derived* current() { return static_cast<Derived*>(s_current); }

protected:
    Override() : m_outer(std::exchange(s_current, this)) {}
    ~Override() { s_current = m_outer; }

private:
    static inline Override* s_current = nullptr;
    Override* m_outer;
};

// Time stands still except for advance() and waitForMessages(), which jumps to the next tick where it would have slept.
// Timers started meanwhile fall due by this clock, and tick from pumpMessages().
class ManualClock : public Override<ManualClock> {
public:
    uint64_t now() const { return m_nowMs; }
    void advance(uint64_t ms) { m_nowMs += ms; }

    // What localTime() answers.
    LocalTime calendar{2001, 2, 3, 4, 5, 6};

private:
    std::atomic<uint64_t> m_nowMs = 1'000'000;
};

// The given roots of the registry are empty and this process's own. The classes are left alone unless asked for, as
// COM finds its servers there.
class PrivateRegistry {
public:
    explicit PrivateRegistry(std::initializer_list<RegistryRoot> roots = {RegistryRoot::kCurrentUser,
                                                                          RegistryRoot::kLocalMachine});
    ~PrivateRegistry();

private:
    class Root;
    std::vector<std::unique_ptr<Root>> m_roots;
};

// What the functions of paths.h answer; an empty one stays the machine's.
struct FolderOverride : Override<FolderOverride> {
    std::string module, host, temporary, diagnostics;
};

// Collects what showMessage() would have shown.
struct MessageCapture : Override<MessageCapture> {
    struct Message {
        std::string title, text;
    };

    std::vector<Message> messages;
};

// Sets what screenColors() answers.
struct ScreenOverride : Override<ScreenOverride> {
    explicit ScreenOverride(int32_t colorCount) : colors(colorCount) {}

    int32_t colors;
};

// Every volume has this much room: freeDiskSpace() says so, and a file that would grow beyond it meets a full disk.
struct DiskLimit : Override<DiskLimit> {
    explicit DiskLimit(uint64_t bytes) : freeBytes(bytes) {}

    uint64_t freeBytes;
};

// The largest request of each kind in memory.h that is granted; a larger one fails with `error`.
struct MemoryLimit : Override<MemoryLimit> {
    static constexpr uint64_t kUnlimited = std::numeric_limits<uint64_t>::max();

    uint64_t anonymousMapping = kUnlimited;
    uint64_t fileMapping = kUnlimited;
    uint64_t reserved = kUnlimited;
    uint64_t committed = kUnlimited;
    SystemError error = SystemError::kNotEnoughMemory;
};

}  // namespace dravix::platform
