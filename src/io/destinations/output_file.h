// What the file destinations and their view share.
#pragma once

#include <optional>
#include <string>

#include "bus/collaborator.h"
#include "pipeline/status.h"

namespace dravix {

// The name of the file to save, from kParamFilePath, whose word is the BSTR itself. Nothing when the system's narrow
// text cannot spell it.
std::optional<std::string> outputFilePath(const cCollaborator& bus);

// Whether the source has more than 8 bits a sample and the caller wants them.
bool wantsDeepPixels(const cCollaborator& bus);

// The status for a failure of file work; `fallback` for a reason that has none of its own.
Status win32ToVnError(platform::SystemError error, Status fallback);

}  // namespace dravix
