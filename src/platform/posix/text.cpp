/*
 * Converts between UTF-16 and UTF-8 one code point at a time. `toNarrow` joins surrogate pairs and
 * writes each point with `appendUtf8`; `toWide` takes points off with `takeUtf8` and splits those
 * from 0x10000 up. Bad input is treated differently: `toNarrow` gives no answer for a lone
 * surrogate, while `toWide` puts U+FFFD in and goes on.
 */
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace dravix::platform {
namespace {

constexpr char32_t kHighSurrogate = 0xD800;
constexpr char32_t kLowSurrogate = 0xDC00;
constexpr char32_t kSurrogateBits = 0x3FF;
constexpr char32_t kFirstPaired = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kReplacement = 0xFFFD;

// The lowest code point that UTF-8 writes with one, two, three and four bytes.
constexpr std::array<char32_t, 4> kFirstOfLength = {0, 0x80, 0x800, kFirstPaired};

constexpr bool isIn(char32_t surrogates, char32_t unit) { return (unit & ~kSurrogateBits) == surrogates; }
constexpr bool isSurrogate(char32_t unit) { return isIn(kHighSurrogate, unit) || isIn(kLowSurrogate, unit); }

void appendUtf8(std::string& text, char32_t point)
{
    const int length = std::ranges::upper_bound(kFirstOfLength, point) - kFirstOfLength.begin();
    // The low byte gets as many leading ones as the character has bytes: 0xC0, 0xE0 or 0xF0.
    // U+20AC becomes E2 82 AC.
    const int marker = length == 1 ? 0 : 0xFF00 >> length;
    text += static_cast<char>(marker | point >> 6 * (length - 1));
    for (int later = length - 2; later >= 0; --later)
        text += static_cast<char>(0x80 | (point >> 6 * later & 0x3F));
}

// Takes one character off the front of the text.
char32_t takeUtf8(std::string_view& text)
{
    const auto lead = static_cast<uint8_t>(text.front());
    text.remove_prefix(1);
    // The leading ones give the length; a single one marks a later byte, which cannot start a
    // character.
    const int length = std::countl_one(lead);
    if (length == 0)
        return lead;
    if (length == 1 || length > 4)
        return kReplacement;
    char32_t point = lead & 0x7F >> length;
    for (int taken = 1; taken < length; ++taken) {
        // The byte that breaks the sequence stays in the text and is read as a new start.
        if (text.empty() || (text.front() & 0xC0) != 0x80)
            return kReplacement;
        point = point << 6 | (text.front() & 0x3F);
        text.remove_prefix(1);
    }
    // Refuses overlong forms, such as C0 80 for 0, and encoded surrogates.
    return point < kFirstOfLength[length - 1] || point > kLastCodePoint || isSurrogate(point) ? kReplacement : point;
}

}  // namespace

std::optional<std::string> toNarrow(std::u16string_view text)
{
    std::string narrow;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t point = text[i];
        // D83D DE00 gives 0x10000 + (0x3D << 10 | 0x200), which is U+1F600. Reading the second
        // half moves `i` past it.
        if (isIn(kHighSurrogate, point) && i + 1 < text.size() && isIn(kLowSurrogate, text[i + 1]))
            point = kFirstPaired + ((point & kSurrogateBits) << 10 | (text[++i] & kSurrogateBits));
        else if (isSurrogate(point))
            return std::nullopt;
        appendUtf8(narrow, point);
    }
    return narrow;
}

std::u16string toWide(std::string_view text)
{
    std::u16string wide;
    while (!text.empty()) {
        const char32_t point = takeUtf8(text);
        if (point < kFirstPaired) {
            wide += static_cast<char16_t>(point);
        } else {
            wide += static_cast<char16_t>(kHighSurrogate | (point - kFirstPaired) >> 10);
            // Subtracting 0x10000 would not change the low ten bits.
            wide += static_cast<char16_t>(kLowSurrogate | (point & kSurrogateBits));
        }
    }
    return wide;
}

}  // namespace dravix::platform
