/*
 * Carries out the bus by direct calls on a fixed table with one node per key. A handler may
 * therefore re-enter any of these functions while a notification is still under way, and the order
 * of steps and the count of walks exist to allow that.
 */
#include "bus/collaborator.h"

namespace dravix {

// Takes out every entry of the listener, even if it listened twice. During a walk the entries are
// only nulled, and they stay until a removal that comes when no walk is under way.
void cParamNode::removeListener(const cCollaborator* listener)
{
    std::ranges::replace(m_listeners, listener, nullptr);
    if (m_walks == 0)
        std::erase(m_listeners, nullptr);
}

void cParamNode::notifyListeners(ParamKey key)
{
    // While any walk is under way, entries keep their positions.
    struct Walk {
        explicit Walk(int& walks) : count(++walks) {}
        ~Walk() { --count; }
        int& count;
    } walk(m_walks);

    // Goes by index, since a handler may add listeners and make the vector reallocate. New entries
    // land above `i` and are not reached.
    for (size_t i = m_listeners.size(); i-- > 0;) {
        if (cCollaborator* listener = m_listeners[i])
            listener->changed(key);
    }
}

cCollaborator::~cCollaborator()
{
    if (!m_root)
        return;
    // Nodes hold plain pointers, so one left behind would be called after this object is gone.
    for (cParamNode& node : m_root->m_nodes) {
        if (node.provider == this)
            node.provider = nullptr;
        node.removeListener(this);
    }
}

// Null without a bus or for a key out of range, which callers treat as nothing to do.
cParamNode* cCollaborator::findNode(ParamKey key) const
{
    if (!m_root || key < kFirstParamKey || key > kLastParamKey)
        return nullptr;
    return &m_root->m_nodes[key - kFirstParamKey];
}

cParamNode* cCollaborator::findOrAddNode(ParamKey key) const
{
    cParamNode* node = findNode(key);
    if (node)
        node->named = true;
    return node;
}

void cCollaborator::provide(ParamKey key)
{
    if (cParamNode* node = findOrAddNode(key)) {
        // Set before the notification, so that a listener that reads the key at once gets the new
        // provider's answer. In a constructor, whatever get() needs must be ready by then.
        node->provider = this;
        node->notifyListeners(key);
    }
}

void cCollaborator::provide(Keys keys)
{
    for (ParamKey key : keys)
        provide(key);
}

void cCollaborator::unprovide(ParamKey key)
{
    if (cParamNode* node = findNode(key))
        node->provider = nullptr;
}

void cCollaborator::listen(ParamKey key)
{
    if (cParamNode* node = findOrAddNode(key))
        node->addListener(this);
}

void cCollaborator::listen(Keys keys)
{
    for (ParamKey key : keys)
        listen(key);
}

void cCollaborator::listenSync(ParamKey key)
{
    listen(key);
    const cParamNode* node = findNode(key);
    if (node && node->provider && node->provider != this)
        changed(key);
}

void cCollaborator::listenSync(Keys keys)
{
    for (ParamKey key : keys)
        listenSync(key);
}

void cCollaborator::unlisten(ParamKey key)
{
    if (cParamNode* node = findNode(key))
        node->removeListener(this);
}

void cCollaborator::fire(ParamKey key) const
{
    cParamNode* node = findNode(key);
    if (!node)
        return;
    // A participant that both provides the key and listens to it is told twice.
    if (node->provider)
        node->provider->changed(key);
    node->notifyListeners(key);
}

void cCollaborator::fire(Keys keys) const
{
    for (ParamKey key : keys)
        fire(key);
}

bool cCollaborator::setParam(ParamKey key, ParamValue value) const
{
    cParamNode* node = findNode(key);
    // The name outlasts the provider: after unprovide() this still returns true.
    if (!node || !node->named)
        return false;
    if (node->provider) {
        node->provider->set(key, value);
        node->notifyListeners(key);
    }
    return true;
}

ParamValue cCollaborator::getParamValue(ParamKey key) const
{
    const cParamNode* node = findNode(key);
    return node && node->provider ? node->provider->get(key) : ParamValue();
}

}  // namespace dravix
