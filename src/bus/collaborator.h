// The parameter bus: the one blackboard through which the parts of a session talk.
//
// A key has at most one provider, which holds its value, and any number of listeners. Nothing is queued or cached:
// getting, setting and firing are direct calls, and handlers freely use the bus again from inside them.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <vector>

#include "bus/key_values.h"
#include "bus/keys.h"
#include "bus/param_value.h"
#include "bus/rect.h"

namespace dravix {

class cCollaborator;

// One key's provider and listeners.
class cParamNode {
public:
    bool named = false;  // somebody has provided or listened to the key
    cCollaborator* provider = nullptr;

    void addListener(cCollaborator* listener) { m_listeners.push_back(listener); }
    void removeListener(const cCollaborator* listener);

    // Newest first. A listener added meanwhile is not told; one removed meanwhile is skipped.
    void notifyListeners(ParamKey key);

private:
    std::vector<cCollaborator*> m_listeners;  // oldest first; null where one left during a walk
    int m_walks = 0;
};

// One session's bus. It must outlive every participant that is attached to it.
class cParamRoot {
private:
    friend class cCollaborator;

    std::array<cParamNode, kLastParamKey - kFirstParamKey + 1> m_nodes;
};

// A participant of the bus. It provides and listens in its constructor; destroying it withdraws both, silently.
class cCollaborator {
public:
    using Keys = std::initializer_list<ParamKey>;

    explicit cCollaborator(cParamRoot* root) : m_root(root) {}
    cCollaborator(const cCollaborator&) = delete;
    cCollaborator& operator=(const cCollaborator&) = delete;
    virtual ~cCollaborator();

    // Moves to another bus, or to none, leaving the old one as it is.
    void attach(cParamRoot* root) { m_root = root; }
    cParamRoot* root() const { return m_root; }

    // The bus calls these: the provider's answer, the provider's store, and the notification.
    virtual ParamValue get(ParamKey) { return {}; }
    virtual void set(ParamKey, ParamValue) {}
    virtual void changed(ParamKey) {}

    // Takes the key over from whoever provided it, and tells its listeners.
    void provide(ParamKey key);
    void provide(Keys keys);
    // Leaves the key without a provider, whoever that was.
    void unprovide(ParamKey key);

    // Listening twice means being told twice.
    void listen(ParamKey key);
    void listen(Keys keys);
    // Listens, and is told at once when somebody else provides the key.
    void listenSync(ParamKey key);
    void listenSync(Keys keys);
    void unlisten(ParamKey key);

    // Tells the provider, then the listeners.
    void fire(ParamKey key) const;
    void fire(Keys keys) const;

    // Hands the value to the provider, then tells the listeners, even if the value is the same. Without a provider it
    // reaches nobody. False only when nobody ever named the key.
    bool setParam(ParamKey key, ParamValue value) const;
    void setParamDouble(ParamKey key, double value) const { setParam(key, ParamValue::fromDouble(value)); }
    void setParamRect(ParamKey key, Trect rect) const { setParam(key, &rect); }
    void setParamPoint(ParamKey key, Tpoint point) const { setParam(key, &point); }

    // Each asks the provider anew. Without one, the answer is zero, null or the fallback.
    ParamValue getParamValue(ParamKey key) const;
    int32_t getParam(ParamKey key) const { return getParamValue(key).asInt(); }
    bool getParamBool(ParamKey key) const { return getParamValue(key).asBool(); }
    double getParamDouble(ParamKey key) const { return getParamValue(key).asDouble(); }
    Trect getParamRect(ParamKey key, const Trect& fallback = {}) const { return getParamRecord(key, fallback); }
    Tpoint getParamPoint(ParamKey key, const Tpoint& fallback = {}) const { return getParamRecord(key, fallback); }

    // A copy of the provider's record: a palette, a format, a pixel probe, an array of coefficients.
    template <class T>
    T getParamRecord(ParamKey key, const T& fallback = {}) const
    {
        return getParamValue(key).asRecord(fallback);
    }

    template <class T>
    T* getParamPointer(ParamKey key) const
    {
        return getParamValue(key).asPointer<T>();
    }

private:
    cParamNode* findNode(ParamKey key) const;
    cParamNode* findOrAddNode(ParamKey key) const;

    cParamRoot* m_root;
};

}  // namespace dravix
