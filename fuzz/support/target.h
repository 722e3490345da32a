// What a fuzz target defines, and how it says that something is wrong which no sanitizer would see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Tries one input and returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace dravix::fuzz {

inline void require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "Not true: %s\n", what);
    std::abort();
}

}  // namespace dravix::fuzz
