#pragma once

#include <string>
#include <vector>

namespace dravix::platform {

struct IniEntry {
    std::string section, key;  // in lower case
    std::string value;         // without its quotes
    bool quoted;
};

// The entries of an ini file in their order, by the rules of Windows; none when it cannot be read.
std::vector<IniEntry> readIniFile(const std::string& path);

}  // namespace dravix::platform
