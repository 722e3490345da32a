// The enumerations of the Vortan interfaces. Their values are fixed: callers store them.
#pragma once

#include <cstdint>
