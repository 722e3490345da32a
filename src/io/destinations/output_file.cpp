/*
 * Small helpers around saving a file: they turn its name into the narrow text that the file
 * functions take, map system errors to statuses, and put the finished file in place of its target.
 */
#include "io/destinations/output_file.h"

#include "platform/com.h"
#include "platform/text.h"

namespace dravix {

std::optional<std::string> outputFilePath(const cCollaborator& bus)
{
    return platform::toNarrow(platform::textOf(bus.getParamPointer<const OLECHAR>(kParamFilePath)));
}

std::u16string resolvedOutputName(std::u16string_view name)
{
    const std::optional<std::string> narrow = platform::toNarrow(name);
    // A name that has no narrow form skips the resolving, and both failures end in the same
    // fallback below.
    const std::optional<std::string> resolved = narrow ? platform::resolvedPath(*narrow) : std::nullopt;
    return resolved ? platform::toWide(*resolved) : std::u16string(name);
}

bool wantsDeepPixels(const cCollaborator& bus)
{
    return bus.getParam(kParamHwBitDepth) > 8 && bus.getParamBool(kParamDeepPixelEnabled);
}

Status win32ToVnError(platform::SystemError error, Status fallback)
{
    using platform::SystemError;
    switch (error) {
    // This ignores the fallback, so a caller that knows something failed has to combine the result
    // with a failure of its own, as replaceTarget() does.
    case SystemError::kNone: return kNoError;
    case SystemError::kTooManyOpenFiles: return kFileOpenError;
    case SystemError::kAccessDenied: return kFileWriteError;
    case SystemError::kInvalidDrive:
    case SystemError::kWriteProtected:
    case SystemError::kCannotMake: return kFileCreateError;
    case SystemError::kDiskFull: return kDiskFull;
    default: return fallback;
    }
}

Status replaceTarget(platform::TemporaryFile& written, const std::string& target)
{
    // The last error is read inside the call, straight after the replacing failed; the clean-up
    // further down could change it.
    const Status status = catchingMemoryError([&] {
        return written.replace(target)
                   ? kNoError
                   : firstFailure(win32ToVnError(platform::lastError(), kFileWriteError), kFileWriteError);
    });
    // Memory that ran out on the way stops it as any failure does, and takes the file written beside with it.
    written = {};
    return status;
}

}  // namespace dravix
