/*
 * Converts GUIDs to and from their braced text of 38 characters, and copies OLE strings.
 * parseGuid() matches the whole text against the pattern before it reads a field, so readHex()
 * meets only hex digits. Either letter case is accepted, while formatGuid() writes capitals.
 */
#include "platform/com.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace dravix::platform {
namespace {

constexpr std::string_view kGuidPattern = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
// Columns of the first digit of each Data4 byte; the jump from 22 to 25 steps over a hyphen.
constexpr std::array<size_t, 8> kGuidByteColumns = {20, 22, 25, 27, 29, 31, 33, 35};

bool fitsPattern(char character, char pattern)
{
    constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";
    return pattern == 'x' ? kHexDigits.find(character) != std::string_view::npos : character == pattern;
}

template <class Int>
void readHex(std::string_view text, size_t column, Int& value)
{
    // Two digits make a byte, so the width of the field follows from its type: eight for Data1,
    // four for Data2.
    std::from_chars(&text[column], &text[column + 2 * sizeof value], value, 16);
}

}  // namespace

std::u16string textOf(const OLECHAR* text)
{
    // A null pointer gives an empty string.
    return text ? std::u16string(text, text + std::char_traits<OLECHAR>::length(text)) : std::u16string();
}

std::string formatGuid(const GUID& guid)
{
    std::array<char, kGuidPattern.size() + 1> text;
    const auto& bytes = guid.Data4;
    std::snprintf(text.data(), text.size(), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5], bytes[6], bytes[7]);
    return text.data();
}

std::optional<GUID> parseGuid(std::string_view text)
{
    if (!std::ranges::equal(text, kGuidPattern, fitsPattern))
        return std::nullopt;
    GUID guid{};
    readHex(text, 1, guid.Data1);
    readHex(text, 10, guid.Data2);
    readHex(text, 15, guid.Data3);
    for (size_t i = 0; i < kGuidByteColumns.size(); ++i)
        readHex(text, kGuidByteColumns[i], guid.Data4[i]);
    return guid;
}

}  // namespace dravix::platform
