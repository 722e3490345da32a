/*
 * Asks the override in force first, and the operating system only without one.
 */
#include "platform/screen.h"

#include "platform/os.h"
#include "platform/overrides.h"

namespace dravix::platform {

std::optional<int32_t> screenColors()
{
    return ScreenOverride::current() ? ScreenOverride::current()->colors : os::screenColors();
}

}  // namespace dravix::platform
