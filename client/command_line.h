// What the command line asks for. All of it is read, and refused if need be, before the first step runs.
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "client/scanner.h"
#include "client/source.h"

namespace dravix::client {

struct Step {
    std::string text;  // as it was given
    std::function<void(Scanner&)> run;
    bool needsStartup = true;
};

struct CommandLine {
    Source source;
    std::vector<Step> steps;
    bool wantsHelp = false;
};

// Throws UsageError.
CommandLine parseCommandLine(std::span<const std::string> arguments);

void printHelp(std::ostream& out);

}  // namespace dravix::client
