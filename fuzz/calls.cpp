// Sequences of interface calls, in any order, with any arguments, and from inside the sink's events. An input is a
// program in plain text (calls/program.h), so one that breaks something can be read and trimmed by hand. With
// FUZZ_TRACE set, the steps and events are shown as they happen.
#include <algorithm>

#include "calls/caller.h"
#include "calls/mutation.h"
#include "support/target.h"

namespace {

using namespace dravix::fuzz;

Program read(const uint8_t* data, size_t size) { return parseProgram({data, data + size}); }

size_t write(const Program& program, uint8_t* data, size_t room)
{
    const std::string text = formatProgram(program);
    const size_t size = std::min(text.size(), room);
    std::copy_n(text.begin(), size, data);
    return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Caller().run(read(data, size));
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t room, unsigned seed)
{
    return write(mutate(read(data, size), seed), data, room);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* first, size_t firstSize, const uint8_t* second,
                                            size_t secondSize, uint8_t* out, size_t room, unsigned seed)
{
    return write(splice(read(first, firstSize), read(second, secondSize), seed), out, room);
}
