// The interfaces' values as text: numbers separated by commas, rectangles as left,top,right,bottom.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "dravix/vortan.h"

namespace dravix::client {

// Reads the values of one step from left to right; throws UsageError when they are not what is asked for.
class ValueReader {
public:
    explicit ValueReader(std::string_view text) : m_rest(text), m_hasMore(!text.empty()) {}

    // A number, or the name of a constant.
    LONG integer();
    double real();
    // All that is left, commas too.
    std::string_view rest();

    void expectEnd() const;

private:
    std::string_view next();

    std::string_view m_rest;
    bool m_hasMore;
};

std::string formatValue(LONG value);
std::string formatValue(double value);
std::string formatValue(std::span<const LONG> values);
std::string formatValue(const tagRECT& rect);
std::string formatValue(const VN_COLOR_VAL& color);
std::string formatValue(const VN_TWAIN_IMAGE_INFO& info);
std::string formatValue(const VARIANT& empty);

inline std::string formatValue(UNITS units) { return formatValue(LONG{units}); }
inline std::string formatValue(VN_ANALYSIS_MODE mode) { return formatValue(LONG{mode}); }

}  // namespace dravix::client
