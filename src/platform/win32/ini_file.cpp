#include <windows.h>

#include <array>

#include "platform/settings.h"

namespace dravix::platform {

std::optional<std::string> IniSection::text(std::string_view key) const
{
    constexpr size_t kLongestValue = 4096;
    // No value holds a line break.
    constexpr std::string_view kMissing = "-\n-";

    // A bare file name would be looked for in the Windows folder.
    std::array<char, MAX_PATH + 1> fullPath{};
    if (GetFullPathNameA(path.c_str(), fullPath.size(), fullPath.data(), nullptr) >= fullPath.size())
        return std::nullopt;
    std::string value(kLongestValue, '\0');
    value.resize(GetPrivateProfileStringA(section.c_str(), std::string(key).c_str(), kMissing.data(), value.data(),
                                          value.size(), fullPath.data()));
    if (value == kMissing)
        return std::nullopt;
    return value;
}

}  // namespace dravix::platform
