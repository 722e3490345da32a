/*
 * Replaces the program's global new and delete so that a test can make chosen allocations fail
 * through the current HeapLimit, while everything else goes to malloc and free.
 */
#include "heap_limit/heap_limit.h"

#include <cstdlib>
#include <new>

namespace {

void* allocate(size_t size) noexcept
{
    dravix::test::HeapLimit* limit = dravix::test::HeapLimit::current();
    // Blocks up to largestBlock pass without using up a grant. With grantsLeft at 2, two larger
    // blocks are granted and every later one is refused and counted.
    if (limit && size > limit->largestBlock && limit->grantsLeft-- <= 0) {
        ++limit->refusals;
        return nullptr;
    }
    // malloc(0) may return null, which would look like a refusal.
    return std::malloc(size ? size : 1);
}

}  // namespace

// Every form is replaced, since the sanitizers bring their own and would see them mismatched.
void* operator new(size_t size)
{
    if (void* block = allocate(size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
