// The names of the interfaces' enumerations and results, for reading steps and for reporting failures.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravix/vortan.h"

namespace dravix::client {

struct Constant {
    std::string_view name;
    LONG value;
};

struct Enumeration {
    std::string_view name;
    std::vector<Constant> constants;
};

// Those that a step can take as an argument.
std::span<const Enumeration> enumerations();

std::optional<LONG> findConstant(std::string_view name);

// Name and number, like "kFileOpenError (14)" and "E_POINTER (0x80004003)".
std::string describeError(LONG error);
std::string describeResult(HRESULT result);

}  // namespace dravix::client
