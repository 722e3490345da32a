/*
 * Turns text into programs and programs into text that reads back as the same steps. Reading
 * refuses nothing: a line without a known action is dropped.
 */
#include "calls/program.h"

#include <charconv>
#include <cstdlib>
#include <sstream>

#include "calls/actions.h"

namespace dravix::fuzz {

Program parseProgram(const std::string& text)
{
    Program program;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        Step step;
        // "in band 2 put_Mirror 1" gives event "band", 2 to skip, name "put_Mirror" and one
        // argument.
        if (words >> step.name && step.name == "in")
            words >> step.event >> step.eventsToSkip >> step.name;
        for (std::string word; words >> word;)
            step.arguments.push_back(std::strtod(word.c_str(), nullptr));
        if (findAction(step.name))
            program.push_back(step);
    }
    return program;
}

std::string formatProgram(const Program& program)
{
    std::string text;
    for (const Step& step : program) {
        if (!step.event.empty())
            text += "in " + step.event + ' ' + std::to_string(step.eventsToSkip) + ' ';
        text += step.name;
        for (const double argument : step.arguments) {
            char digits[32];
            text += ' ';
            // Without a precision, to_chars writes the shortest digits that read back as the same
            // double.
            text.append(digits, std::to_chars(digits, std::end(digits), argument).ptr);
        }
        text += '\n';
    }
    return text;
}

}  // namespace dravix::fuzz
