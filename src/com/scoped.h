// Temporary changes that are undone however their scope is left.
#pragma once

#include <type_traits>

#include "bus/collaborator.h"

namespace dravix {

// Gives a variable one value now and another at the end of the scope. By default it raises a flag and lowers it.
template <class T>
class ScopedValue {
public:
    using Value = std::type_identity_t<T>;

    explicit ScopedValue(T& variable, Value during = 1, Value after = 0) : m_variable(variable), m_after(after)
    {
        m_variable = during;
    }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
    ~ScopedValue() { m_variable = m_after; }

private:
    T& m_variable;
    T m_after;
};

// Runs `body` with a key set to `value`, and then sets the key back.
template <class Body>
void withKeySetTo(const cCollaborator& bus, ParamKey key, int32_t value, const Body& body)
{
    const int32_t before = bus.getParam(key);
    bus.setParam(key, value);
    try {
        body();
    } catch (...) {
        bus.setParam(key, before);
        throw;
    }
    bus.setParam(key, before);
}

}  // namespace dravix
