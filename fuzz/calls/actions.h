// The steps that a program can name.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "dravix/com_base.h"
#include "platform/numeric.h"

namespace dravix::fuzz {

class Caller;

// A step's arguments in turn, and zeros after them.
class Arguments {
public:
    explicit Arguments(std::span<const double> values) : m_values(values) {}

    double real() { return m_next < m_values.size() ? m_values[m_next++] : 0; }
    LONG whole() { return truncateTo<LONG>(real()); }
    // From 0 to count - 1.
    uint32_t choice(size_t count) { return static_cast<uint32_t>(static_cast<uint32_t>(whole()) % count); }

private:
    std::span<const double> m_values;
    size_t m_next = 0;
};

struct Action {
    std::string_view name;
    // A letter for each argument: n a whole number, r a real one, c a choice, p a pointer; R stands for a rectangle's
    // four.
    std::string signature;
    std::function<void(Caller&, Arguments)> perform;
};

std::span<const Action> interfaceMembers();
std::span<const Action> otherActions();

// Null when there is none.
const Action* findAction(std::string_view name);

}  // namespace dravix::fuzz
