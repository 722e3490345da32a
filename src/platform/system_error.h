#pragma once

#include <cstdint>

namespace dravix::platform {

// Why a call into the system failed, by its Win32 number; the POSIX side translates errno. Windows may answer numbers
// that have no name here.
enum class SystemError : uint32_t {
    kNone = 0,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kAccessDenied = 5,
    kNotEnoughMemory = 8,
    kOutOfMemory = 14,
    kGeneralFailure = 31,
    kSharingViolation = 32,
    kHandleDiskFull = 39,
    kDiskFull = 112,
};

// The reason for the latest failure that a function of this layer reported on this thread.
SystemError lastError();

constexpr bool isOutOfMemory(SystemError error)
{
    return error == SystemError::kNotEnoughMemory || error == SystemError::kOutOfMemory;
}

constexpr bool isDiskFull(SystemError error)
{
    return error == SystemError::kHandleDiskFull || error == SystemError::kDiskFull;
}

}  // namespace dravix::platform
