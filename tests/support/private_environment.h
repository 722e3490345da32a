#pragma once

#include "platform/com.h"
#include "platform/overrides.h"
#include "support/scratch_folder.h"

namespace dravix::test {

// A machine of the test's own: a manual clock, an empty registry, empty folders, and no message boxes. Declare it
// before whatever reads settings or starts timers.
struct PrivateEnvironment {
    PrivateEnvironment()
    {
        folders.module = module.path();
        folders.host = host.path();
        folders.temporary = temporary.path();
        folders.diagnostics = diagnostics.path();
    }

    ScratchFolder module, host, temporary, diagnostics;
    platform::FolderOverride folders;
    platform::ManualClock clock;
    platform::PrivateRegistry registry;
    platform::MessageCapture shown;
    platform::ComApartment apartment;
};

}  // namespace dravix::test
