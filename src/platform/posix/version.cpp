/*
 * Answers with a version built from DRAVIX_VERSION, so never with nothing.
 */
#include "platform/version.h"

namespace dravix::platform {

std::optional<ModuleVersion> moduleVersion() { return ModuleVersion{DRAVIX_VERSION}; }

}  // namespace dravix::platform
