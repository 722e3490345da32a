#include "platform/settings.h"

#include <charconv>

namespace dravix::platform {
namespace {

// The number that the text starts with, so that a unit or a remark may follow it.
template <class Number>
std::optional<Number> leadingNumber(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    Number number{};
    const char* first = text->data() + text->starts_with('+');
    if (std::from_chars(first, text->data() + text->size(), number).ec != std::errc())
        return std::nullopt;
    return number;
}

}  // namespace

std::optional<int32_t> IniSection::integer(std::string_view key) const { return leadingNumber<int32_t>(text(key)); }

std::optional<double> IniSection::real(std::string_view key) const { return leadingNumber<double>(text(key)); }

}  // namespace dravix::platform
