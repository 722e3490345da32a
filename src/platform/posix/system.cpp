// Errors, time, folders and waiting on POSIX.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/messages.h"
#include "platform/os.h"
#include "platform/paths.h"
#include "platform/screen.h"

namespace dravix::platform::os {
namespace {

constexpr std::chrono::milliseconds kPumpInterval{5};

SystemError translate(int error)
{
    switch (error) {
    // POSIX gives ENOENT for a missing folder too, so that also comes out as a missing file.
    case ENOENT: return SystemError::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return SystemError::kPathNotFound;
    case EMFILE:
    case ENFILE: return SystemError::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return SystemError::kAccessDenied;
    case EBADF: return SystemError::kInvalidHandle;
    case ENOMEM: return SystemError::kNotEnoughMemory;
    case EROFS: return SystemError::kWriteProtected;
    case EWOULDBLOCK: return SystemError::kSharingViolation;
    case EEXIST: return SystemError::kFileExists;
    case EINVAL: return SystemError::kInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return SystemError::kDiskFull;
    default: return SystemError::kGeneralFailure;
    }
}

}  // namespace

// Call it right after the failure, before another call can change errno. The result is false, for
// the caller to return.
bool failAsSystemSays() { return fail(translate(errno)); }

uint64_t tickCount()
{
    using namespace std::chrono;
    // The steady clock ignores changes of the wall clock; its start is arbitrary, so only
    // differences mean something.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LocalTime localTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::optional<int32_t> screenColors() { return kTrueColorScreen; }

constexpr std::string_view kPathSeparators = "/";

// The engine is linked into its program.
std::string modulePath() { return programPath(); }

std::string programPath()
{
    std::error_code ignored;
    // With the error code given, a failed read yields an empty path instead of an exception.
    return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
}

std::string temporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// Qualified, since the plain name would find the function above.
std::string diagnosticsFolder() { return platform::temporaryFolder(); }

// There are no messages but the ticks of the layer's own timers.
constexpr bool kHasTimers = false;
uintptr_t startTimer(uint32_t) { return 0; }
void stopTimer(uintptr_t) {}
bool dispatchMessages(uint32_t) { return false; }

// No message can cut the wait short, so it lasts the full time.
void waitForMessages(uint32_t timeoutMs) { std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs)); }

bool runOnWorker(const std::function<void()>& work)
{
    std::future<void> worker;
    try {
        // `launch::async` forces a thread of its own; a deferred task would never become ready in
        // the loop below.
        worker = std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        // No thread could be started, and `work` has not run.
        return false;
    }
    // The wait ends as soon as the work does; the interval only sets how often messages are pumped
    // meanwhile.
    while (worker.wait_for(kPumpInterval) != std::future_status::ready)
        pumpMessages();
    return true;
}

void showMessage(const std::string& title, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

}  // namespace dravix::platform::os
