// The members of the interfaces by name, so that a command line can call them.
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "dravix/vortan.h"
#include "platform/com.h"

namespace dravix::client {

// A member with its arguments in place. It prints what the member answers.
using Call = std::function<HRESULT(const platform::ComPtr<IVortan>& session, std::ostream& out)>;

struct Member {
    enum class Kind { kMethod, kGet, kPut };

    std::string_view name;
    Kind kind;
    std::string inputs;                                 // for the help, like "X,Y"
    std::function<Call(std::string_view values)> bind;  // throws UsageError
};

// In the interfaces' order, a property's get before its put. The client connects and disconnects its sink by itself.
std::span<const Member> members();

}  // namespace dravix::client
