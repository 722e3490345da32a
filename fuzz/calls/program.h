// What a caller does, one step a line. Steps go by name, so a program keeps its meaning when others are added.
//
//     feeder 0 2                      lower case: something done to the machine, or by the caller (actions.cpp)
//     put_Saturation nan              a member of the interfaces; missing arguments are 0
//     get_Mirror 1                    for a pointer, 1 means null
//     in band 2 put_Mirror 1          not now, but inside the band event that follows the next two
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dravix::fuzz {

// The messages of ImageCallback in their order, then the other kinds of test::Event in theirs.
inline constexpr std::string_view kEventNames[] = {
    "any",     "header",   "band",    "end",   "invalid",  "warmup",     "started",   "lamp",     "begin",
    "dispose", "progress", "message", "error", "controls", "dimensions", "selection", "drawrect", "histogram"};

struct Step {
    std::string name;
    std::vector<double> arguments{};
    std::string event{};  // empty: at once
    int eventsToSkip = 0;
};

using Program = std::vector<Step>;

// Leaves out lines that name no action.
Program parseProgram(const std::string& text);
std::string formatProgram(const Program& program);

}  // namespace dravix::fuzz
