// The frames that CVortan's members run in. Part of session.h.
#pragma once

#include "com/scoped.h"
#include "com/session.h"

namespace dravix {

constexpr Trect toBusRect(const tagRECT& rect) { return {rect.top, rect.left, rect.bottom, rect.right}; }

constexpr tagRECT toCallerRect(const Trect& rect) { return {rect.m_left, rect.m_top, rect.m_right, rect.m_bottom}; }

// Every way into the session, from a caller or from the timer, leads through here.
template <class Body>
HRESULT CVortan::call(Guarding guarding, const Body& body)
{
    // A sink may release the caller's last reference.
    const platform::ComPtr<IUnknown> self(identity());
    return withoutExceptions([&] {
        std::optional<CMethodGuard> guard;
        if (guarding == kGuarded)
            guard.emplace(*this);
        const ScopedValue nesting(m_callDepth, m_callDepth + 1, m_callDepth);
        return body();
    });
}

template <class T, class Read>
HRESULT CVortan::answer(Guarding guarding, T* out, const Read& read)
{
    return out ? call(guarding, [&] { *out = static_cast<T>(read()); }) : E_POINTER;
}

template <class T>
HRESULT CVortan::getKey(Guarding guarding, ParamKey key, T* out)
{
    if constexpr (std::is_same_v<T, double>)
        return answer(guarding, out, [&] { return getParamDouble(key); });
    else
        return answer(guarding, out, [&] { return getParam(key); });
}

template <class T>
HRESULT CVortan::putKey(Guarding guarding, ParamKey key, T value)
{
    if constexpr (std::is_same_v<T, double>)
        return call(guarding, [&] { setParamDouble(key, value); });
    else
        return call(guarding, [&] { setParam(key, value); });
}

// A deferral takes no guard, so it sends no events.
template <class Body>
HRESULT CVortan::callOrDefer(DeferredCommand command, LONG argument, const Body& body)
{
    return deferIfBusy(command, argument) ? S_OK : call(kGuarded, body);
}

// For members that rebuild the chain. Between ticks they may end a running job, but not from inside it: a sink, or a
// message that a stage pumps, would pull the chain out from under the stages on the stack. Nor may a job start while a
// set of pages is being previewed, as it would take a sheet from the set.
template <class Body>
HRESULT CVortan::callOutsideRun(Guarding guarding, const Body& body, bool takesAJob)
{
    if ((m_callDepth > 0 && isBusy()) || (takesAJob && holdsForPages()))
        return S_FALSE;
    return call(guarding, body);
}

// For the members that hand over the final image, or describe it from the final chain. Inside a step, or while the
// chain is driven, the model starts no job: neither an output job nor a run until idle. Such a member then does
// nothing, and answers S_FALSE as it does while the engine is busy. The model posts no error for it, as that would end
// the run that is in the way. A member that can answer without a job this time passes `needsJob` false.
template <class Body>
HRESULT CVortan::callForOutput(Guarding guarding, const Body& body, bool needsJob)
{
    return needsJob && getParamBool(kParamJobsRefused) ? S_FALSE : callOutsideRun(guarding, body, needsJob);
}

// The body's result, unless that is S_OK and the timer cannot be started again.
template <class Body>
HRESULT CVortan::withTimerStopped(const Body& body)
{
    stopTimer();
    const HRESULT result = withoutExceptions(body);
    const HRESULT restarted = startTimer();
    return result == S_OK ? restarted : result;
}

// In cookie order. Sinks may connect and disconnect meanwhile, the one being visited too.
template <class Visit>
void CVortan::forEachSink(const Visit& visit)
{
    for (auto next = m_sinks.begin(); next != m_sinks.end();) {
        auto [cookie, sink] = *next;
        visit(*sink.get());
        sink.reset();
        next = m_sinks.upper_bound(cookie);
    }
}

}  // namespace dravix
