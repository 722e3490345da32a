#include "platform/settings.h"

#include <charconv>
#include <limits>
#include <type_traits>

namespace dravix::platform {
namespace {

// A number too large for its type stands at the type's limit, and a real too small for it at 0.
template <class Number>
Number beyondRange(std::string_view digits)
{
    const bool negative = digits.starts_with('-');
    if constexpr (std::is_floating_point_v<Number>) {
        const size_t exponent = digits.find_first_of("eE");
        if (exponent != std::string_view::npos && digits.substr(exponent + 1).starts_with('-'))
            return 0;
    }
    return negative ? std::numeric_limits<Number>::lowest() : std::numeric_limits<Number>::max();
}

// The number that the text starts with, so that a unit or a remark may follow it; a text that starts with no number
// reads as 0. Only a missing or empty value gives no answer.
template <class Number>
std::optional<Number> leadingNumber(const std::optional<std::string>& text)
{
    if (!text || text->empty())
        return std::nullopt;
    const char* first = text->data() + text->starts_with('+');
    Number number{};
    const auto [end, error] = std::from_chars(first, text->data() + text->size(), number);
    if (error == std::errc::result_out_of_range)
        return beyondRange<Number>({first, end});
    return error == std::errc() ? number : Number{};
}

}  // namespace

std::optional<int32_t> IniSection::integer(std::string_view key) const { return leadingNumber<int32_t>(text(key)); }

std::optional<double> IniSection::real(std::string_view key) const { return leadingNumber<double>(text(key)); }

}  // namespace dravix::platform
