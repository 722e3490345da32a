/*
 * Takes ticks and calendar time from a ManualClock while one is current, and from the operating
 * system otherwise.
 */
#include "platform/clock.h"

#include "platform/os.h"
#include "platform/overrides.h"

namespace dravix::platform {

uint64_t tickCount() { return ManualClock::current() ? ManualClock::current()->now() : os::tickCount(); }

LocalTime localTime() { return ManualClock::current() ? ManualClock::current()->calendar : os::localTime(); }

}  // namespace dravix::platform
