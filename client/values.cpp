/*
 * Converts the values of a step from text and the interfaces' answers back to text. ValueReader
 * cuts one field at a time from the front of its view, and expectEnd() refuses what the caller has
 * left unread. The compound formatValue overloads are built from those for numbers and spans, so
 * one separator rule serves them all.
 */
#include "client/values.h"

#include <array>
#include <charconv>
#include <optional>
#include <sstream>
#include <utility>

#include "client/constants.h"
#include "client/failure.h"

namespace dravix::client {
namespace {

template <class Number>
std::optional<Number> parseNumber(std::string_view text)
{
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Parsing has to use up the whole text: "12x" stops at the x and is refused, as are an empty
    // field and a number out of range.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

}  // namespace

std::string_view ValueReader::next()
{
    if (!m_hasMore)
        throw UsageError("too few values");
    const size_t comma = m_rest.find(',');
    const std::string_view value = m_rest.substr(0, comma);
    // The comma decides, not the length of what remains: "5," yields "5" and then one more, empty
    // value.
    m_hasMore = comma != std::string_view::npos;
    m_rest.remove_prefix(m_hasMore ? comma + 1 : m_rest.size());
    return value;
}

LONG ValueReader::integer()
{
    const std::string_view text = next();
    if (const auto number = parseNumber<LONG>(text))
        return *number;
    if (const auto constant = findConstant(text))
        return *constant;
    throw UsageError("\"" + std::string(text) + "\" is neither a whole number nor a constant");
}

double ValueReader::real()
{
    const std::string_view text = next();
    if (const auto number = parseNumber<double>(text))
        return *number;
    throw UsageError("\"" + std::string(text) + "\" is not a number");
}

std::string_view ValueReader::rest()
{
    // Lets expectEnd() pass afterwards. With nothing left, the result is empty instead of an
    // error.
    m_hasMore = false;
    return std::exchange(m_rest, {});
}

void ValueReader::expectEnd() const
{
    if (m_hasMore)
        throw UsageError("too many values");
}

std::string formatValue(LONG value) { return std::to_string(value); }

// The stream's default precision keeps six significant digits: 0.1234567 becomes 0.123457.
std::string formatValue(double value) { return (std::ostringstream() << value).str(); }

std::string formatValue(std::span<const LONG> values)
{
    std::ostringstream text;
    for (const char* separator = ""; const LONG value : values)
        text << std::exchange(separator, ",") << value;
    return text.str();
}

std::string formatValue(const tagRECT& rect)
{
    return formatValue(std::array{rect.left, rect.top, rect.right, rect.bottom});
}

std::string formatValue(const VN_COLOR_VAL& color)
{
    return formatValue(std::array{color.red, color.green, color.blue});
}

std::string formatValue(const VN_TWAIN_IMAGE_INFO& info)
{
    return formatValue(info.Resolution) + "," + formatValue(info.Layout) + "," + formatValue(info.ImageType) + "," +
           formatValue(info.ScalingFactor) + "," + formatValue(std::array{info.ADFEnabled, info.ADFLoaded});
}

std::string formatValue(const VARIANT&) { return ""; }

}  // namespace dravix::client
