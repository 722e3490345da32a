// Inside the kit a failure is thrown; its public functions turn it into their result.
#pragma once

#include <new>

#include "codecs/kit/kit.h"

namespace dravix::kit {

struct Failure {
    KitResult result;
};

inline void require(bool condition, KitResult otherwise)
{
    if (!condition)
        throw Failure{otherwise};
}

template <class Work>
KitResult resultOf(Work work)
{
    try {
        work();
        return KitResult::kSuccess;
    } catch (const Failure& failure) {
        return failure.result;
    } catch (const std::bad_alloc&) {
        return KitResult::kNoMemory;
    }
}

}  // namespace dravix::kit
