// vortan-scan: drives the engine from the command line, through its public interfaces alone.
#include <iostream>

#include "client/command_line.h"
#include "client/failure.h"

namespace dravix::client {
namespace {

enum ExitStatus { kSucceeded = 0, kFailed = 1, kBadUsage = 2 };

void runSteps(const CommandLine& commandLine)
{
    const Installation installation(commandLine.source);
    Scanner scanner(std::cout);
    for (const Step& step : commandLine.steps) {
        if (step.needsStartup)
            scanner.ensureStarted();
        try {
            step.run(scanner);
        } catch (const ScanError& error) {
            throw ScanError(step.text + ": " + error.what());
        }
    }
}

ExitStatus run(const std::vector<std::string>& arguments)
{
    try {
        const CommandLine commandLine = parseCommandLine(arguments);
        if (commandLine.wantsHelp)
            printHelp(std::cout);
        else
            runSteps(commandLine);
        return kSucceeded;
    } catch (const UsageError& error) {
        std::cerr << "vortan-scan: " << error.what() << "\nTry vortan-scan --help.\n";
        return kBadUsage;
    } catch (const std::exception& error) {
        std::cerr << "vortan-scan: " << error.what() << '\n';
        return kFailed;
    }
}

}  // namespace
}  // namespace dravix::client

int main(int argc, char** argv) { return dravix::client::run({argv + 1, argv + argc}); }
