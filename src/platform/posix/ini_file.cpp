/*
 * Reads ini files line by line into entries and looks single values up in them. `readIniFile`
 * carries the latest section header along and stamps it on the entries after it, while `entryOf`
 * lowers the key and strips the quotes. Nothing is cached: `IniSection::text` reads the whole file
 * again at each call, so a change on disk shows at the next one.
 */
#include "platform/posix/ini_file.h"

#include <fstream>

#include "platform/settings.h"
#include "platform/text.h"

namespace dravix::platform {
namespace {

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r";
    const size_t first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? "" : text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
}

IniEntry entryOf(const std::string& section, std::string_view key, std::string_view value)
{
    // Both ends must carry the same quote mark, and the size test keeps a lone mark from counting
    // as a pair.
    const bool quoted = value.size() >= 2 && value.front() == value.back() && (value[0] == '"' || value[0] == '\'');
    return {section, lowerCase(key), std::string(quoted ? value.substr(1, value.size() - 2) : value), quoted};
}

}  // namespace

std::vector<IniEntry> readIniFile(const std::string& path)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::vector<IniEntry> entries;
    std::ifstream file(path);
    std::string section;
    for (std::string text; std::getline(file, text);) {
        if (text.starts_with(kByteOrderMark))
            text.erase(0, kByteOrderMark.size());
        const std::string_view line = trimmed(text);
        const size_t equals = line.find('=');
        // Without a `]` the `rfind` gives npos, and the name runs to the end of the line.
        if (line.starts_with('['))
            section = lowerCase(trimmed(line.substr(1, line.rfind(']') - 1)));
        else if (!line.starts_with(';') && equals != std::string_view::npos)
            entries.push_back(entryOf(section, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))));
    }
    return entries;
}

std::optional<std::string> IniSection::text(std::string_view key) const
{
    const std::string wantedSection = lowerCase(section);
    const std::string wantedKey = lowerCase(key);
    for (const IniEntry& entry : readIniFile(path)) {
        // The first of several equal keys wins.
        if (entry.section == wantedSection && entry.key == wantedKey)
            return entry.value;
    }
    return std::nullopt;
}

}  // namespace dravix::platform
