#pragma once

#include <cstdint>

namespace dravix::platform {

// Why a call into the system failed, by its Win32 number; the POSIX side translates errno. Windows may answer numbers
// that have no name here.
enum class SystemError : uint32_t {
    kNone = 0,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kNotEnoughMemory = 8,
    kOutOfMemory = 14,
    kInvalidDrive = 15,
    kWriteProtected = 19,
    kGeneralFailure = 31,
    kSharingViolation = 32,
    kEndOfFile = 38,
    kHandleDiskFull = 39,
    kFileExists = 80,
    kCannotMake = 82,
    kInvalidParameter = 87,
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
