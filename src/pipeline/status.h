#pragma once

#include <new>
#include <stdexcept>

#include "dravix/errors.h"
#include "platform/system_error.h"

namespace dravix {

// What every stage operation returns. kNoError is 0, so `if (Status status = step()) return status;` passes a failure
// on.
using Status = VN_ERROR;

constexpr Status firstFailure(Status first, Status second) { return first != kNoError ? first : second; }

// Runs an operation, turning a failed allocation inside it into its status.
template <class Operation>
Status catchingMemoryError(Operation&& operation)
{
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return kMemoryError;
    } catch (const std::length_error&) {
        return kMemoryError;
    }
}

// The status for a platform::Mapping that has just been refused.
inline Status mappingFailure() { return platform::isOutOfMemory(platform::lastError()) ? kMemoryError : kDiskFull; }

}  // namespace dravix
