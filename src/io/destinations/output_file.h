// What the file destinations and their view share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bus/collaborator.h"
#include "pipeline/status.h"
#include "platform/file.h"

namespace dravix {

// The name of the file to save, from kParamFilePath, whose word is the BSTR itself. Nothing when the system's narrow
// text cannot spell it.
std::optional<std::string> outputFilePath(const cCollaborator& bus);

// The full path of the file that a save to `name` writes, fixed when the save is asked for: a change of the current
// folder while the scan runs cannot move it, and links lead to the file that they name. A name that narrow text cannot
// spell, or that cannot be resolved, is kept as it stands, to fail where it is written.
std::u16string resolvedOutputName(std::u16string_view name);

// Whether the source has more than 8 bits a sample and the caller wants them.
bool wantsDeepPixels(const cCollaborator& bus);

// The status for a failure of file work; `fallback` for a reason that has none of its own.
Status win32ToVnError(platform::SystemError error, Status fallback);

// A save is written beside its target, which keeps what it holds until this puts the new file, whole and closed, in
// its place. A file that cannot be put there is deleted.
Status replaceTarget(platform::TemporaryFile& written, const std::string& target);

}  // namespace dravix
