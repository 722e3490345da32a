#pragma once

#include <cstdint>

namespace dravix::platform {

// Milliseconds since some fixed moment; never goes back and never wraps.
uint64_t tickCount();

struct LocalTime {
    int year, month, day;  // month and day count from 1
    int hour, minute, second;
};

LocalTime localTime();

}  // namespace dravix::platform
