/*
 * Keeps the latest error of each thread apart; `os::fail` stores it and returns false, for callers
 * to pass on.
 */
#include "platform/system_error.h"

#include "platform/os.h"

namespace dravix::platform {
namespace {

thread_local SystemError latestError = SystemError::kNone;

}  // namespace

SystemError lastError() { return latestError; }

bool os::fail(SystemError error)
{
    latestError = error;
    return false;
}

}  // namespace dravix::platform
