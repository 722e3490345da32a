// Between the interfaces' UTF-16 and the system's narrow text: the ANSI code page on Windows, UTF-8 elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dravix::platform {

// Nothing when a character has no narrow form: a path must never silently become another one.
std::optional<std::string> toNarrow(std::u16string_view text);

std::u16string toWide(std::string_view text);

// With the ASCII letters in lower case, for names that are compared case-blind.
std::string lowerCase(std::string_view text);

}  // namespace dravix::platform
