#pragma once

#include "bus/collaborator.h"

namespace dravix {

// A bus identity for an object that cannot be a participant itself, as when several of its bases each need their own.
// It forwards to the owner's handlers, any of which may be null.
template <class T>
class Neuron : public cCollaborator {
public:
    using Changed = void (T::*)(ParamKey);
    using Get = ParamValue (T::*)(ParamKey);
    using Set = void (T::*)(ParamKey, ParamValue);

    Neuron(cParamRoot* root, T& owner, Changed onChanged, Get onGet = nullptr, Set onSet = nullptr)
        : cCollaborator(root), m_owner(owner), m_changed(onChanged), m_get(onGet), m_set(onSet)
    {
    }

    ParamValue get(ParamKey key) override { return m_get ? (m_owner.*m_get)(key) : ParamValue(); }

    void set(ParamKey key, ParamValue value) override
    {
        if (m_set)
            (m_owner.*m_set)(key, value);
    }

    void changed(ParamKey key) override
    {
        if (m_changed)
            (m_owner.*m_changed)(key);
    }

private:
    T& m_owner;
    Changed m_changed;
    Get m_get;
    Set m_set;
};

}  // namespace dravix
