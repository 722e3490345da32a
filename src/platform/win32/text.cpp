#include "platform/text.h"

#include <windows.h>

namespace dravix::platform {

std::optional<std::string> toNarrow(std::u16string_view text)
{
    const std::wstring wide(text.begin(), text.end());
    const auto convert = [&](std::string& out) {
        return WideCharToMultiByte(CP_ACP, 0, wide.data(), wide.size(), out.data(), out.size(), nullptr, nullptr);
    };
    std::string narrow;
    narrow.resize(convert(narrow));
    convert(narrow);
    // The way back exposes look-alikes as well as question marks, in every code page.
    if (toWide(narrow) != text)
        return std::nullopt;
    return narrow;
}

std::u16string toWide(std::string_view text)
{
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), text.size(), wide.data(), wide.size()));
    return {wide.begin(), wide.end()};
}

}  // namespace dravix::platform
