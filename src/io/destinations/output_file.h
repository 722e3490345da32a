// What the file destinations and their view share.
#pragma once

#include <optional>
#include <string>

#include "bus/collaborator.h"
#include "pipeline/status.h"
#include "platform/file.h"

namespace dravix {

// The name of the file to save, from kParamFilePath, whose word is the BSTR itself. Nothing when the system's narrow
// text cannot spell it.
std::optional<std::string> outputFilePath(const cCollaborator& bus);

// Whether the source has more than 8 bits a sample and the caller wants them.
bool wantsDeepPixels(const cCollaborator& bus);

// The status for a failure of file work; `fallback` for a reason that has none of its own.
Status win32ToVnError(platform::SystemError error, Status fallback);

// A save is written beside its target, which keeps what it holds until this puts the new file, whole and closed, in
// its place. A file that cannot be put there is deleted.
Status replaceTarget(platform::TemporaryFile& written, const std::string& target);

}  // namespace dravix
