#pragma once

#include <cstddef>

#include "platform/overrides.h"

namespace dravix::test {

// The largest block that operator new grants; a larger request throws std::bad_alloc.
struct HeapLimit : platform::Override<HeapLimit> {
    explicit HeapLimit(size_t bytes) : largestBlock(bytes) {}

    size_t largestBlock;
    int grantsLeft = 0;  // so many larger requests are granted before the limit bites
    int refusals = 0;
};

}  // namespace dravix::test
