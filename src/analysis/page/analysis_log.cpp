/*
 * Each line is formatted into a fixed buffer, given its line end and written at the end of a file
 * that is opened for that line alone. The registry is asked before anything is formatted, so a
 * disabled trace costs a lookup and no file access. Running out of memory stops here and does not
 * reach the caller.
 */
#include "analysis/page/analysis_log.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <tuple>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace dravix {
namespace {

constexpr platform::RegistryKey kSwitchesKey{platform::RegistryRoot::kLocalMachine,
                                             "SOFTWARE\\Almaven\\Pictorum\\AnalysisLog"};
constexpr size_t kLongestLineBytes = 511;

// A switch that has no value counts as off.
bool isSwitchedOn(std::string_view name) { return kSwitchesKey.number(name).value_or(0) != 0; }

void appendLine(const char* format, va_list arguments)
{
    std::array<char, kLongestLineBytes + 1> text{};
    std::vsnprintf(text.data(), text.size(), format, arguments);
    // The CR LF is added before the cut, so it counts towards the 511 bytes.
    const std::string line = (std::string(text.data()) + "\r\n").substr(0, kLongestLineBytes);

    platform::File file(platform::joinPath(platform::diagnosticsFolder(), "analysis.log"),
                        platform::File::Mode::kUpdate);
    if (file)
        std::ignore = file.writeAt(file.size(), {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
}

// Scopes write their last line while a failed allocation unwinds them, so a line that cannot be built is dropped.
bool tryAppendLine(const char* format, va_list arguments) noexcept
{
    // The lookup is inside the try as well. Only a failed allocation is caught; since the function
    // is noexcept, any other exception ends the program.
    try {
        if (isSwitchedOn("analysis"))
            appendLine(format, arguments);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

bool AnalysisLogEnabled() { return isSwitchedOn("analysis"); }
bool AnalysisLogDetail() { return isSwitchedOn("detail"); }
bool AnalysisLogBitmaps() { return isSwitchedOn("bitmaps"); }

void AnalysisLogPrintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::ignore = tryAppendLine(format, arguments);
    va_end(arguments);
}

}  // namespace dravix
