/*
 * Keeps the running timers of all threads in one list behind a mutex and ticks each from the
 * thread that started it. A timer either gets a system timer, whose ticks arrive through
 * os::onSystemTimer(), or falls due by tickCount() and ticks when its thread pumps messages.
 * Waiting only sleeps, or moves a manual clock, up to the next due time, so a caller alternates
 * waiting and pumping. A tick callback runs with the mutex released, so it can start and stop
 * timers itself.
 */
#include "platform/messages.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/os.h"
#include "platform/overrides.h"

namespace dravix::platform {

// The running timers of all threads. Those that the system does not run fall due here, by tickCount().
class TimerList {
public:
    static TimerList& instance()
    {
        static TimerList list;
        return list;
    }

    uintptr_t start(Timer& timer)
    {
        const std::lock_guard lock(m_mutex);
        // Room is made before the system timer is started, so that push_back() cannot throw and
        // leave a system timer that no entry knows.
        m_entries.reserve(m_entries.size() + 1);
        Entry entry{++m_lastId, &timer, std::this_thread::get_id(), tickCount() + timer.m_periodMs, 0};
        // A system timer would run by real time, so under a ManualClock systemId stays 0 and the
        // entry falls due by tickCount().
        if (os::kHasTimers && !ManualClock::current()) {
            entry.systemId = os::startTimer(timer.m_periodMs);
            if (entry.systemId == 0)
                return 0;
        }
        m_entries.push_back(entry);
        return entry.id;
    }

    // The id must be in the list, as the entry is used without a check. Timer::stop() ensures it
    // by giving up its id on the first call.
    void stop(uintptr_t id)
    {
        const std::lock_guard lock(m_mutex);
        const auto entry = std::ranges::find(m_entries, id, &Entry::id);
        if (entry->systemId != 0)
            os::stopTimer(entry->systemId);
        m_entries.erase(entry);
    }

    void tickSystemTimer(uintptr_t systemId)
    {
        tickFirst([&](const Entry& entry) { return entry.systemId == systemId; });
    }

    // Each ticks once at most, however long the ticks take and whatever timers they start or stop.
    bool tickDueTimers()
    {
        const uint64_t now = tickCount();
        // Ids rise in list order, so `previous` moves the search past timers already ticked and
        // `newest` shuts out those started meanwhile. With 3 and 5 due, and 3 starting 6, the
        // ticks are 3 and 5; 6 waits for the next call.
        const uintptr_t newest = m_lastId;
        uintptr_t previous = 0;
        while (tickFirst([&](const Entry& entry) {
            const bool due = entry.systemId == 0 && entry.id > previous && entry.id <= newest && entry.dueMs <= now;
            previous = due ? entry.id : previous;
            return due;
        })) {
        }
        return previous != 0;
    }

    uint32_t timeToNextTick(uint32_t limitMs)
    {
        const std::lock_guard lock(m_mutex);
        const uint64_t now = tickCount();
        uint64_t next = now + limitMs;
        for (const Entry& entry : m_entries) {
            if (entry.systemId == 0 && entry.thread == std::this_thread::get_id())
                next = std::clamp(entry.dueMs, now, next);
        }
        return static_cast<uint32_t>(next - now);
    }

private:
    struct Entry {
        uintptr_t id;
        // Not owned; a Timer cannot be copied and its destructor removes the entry, so the address
        // holds while the entry exists.
        Timer* timer;
        std::thread::id thread;
        uint64_t dueMs;
        uintptr_t systemId;  // 0 for a timer that falls due here
    };

    // Ticks the oldest of this thread's timers that is wanted; false when none is.
    template <class Predicate>
    bool tickFirst(Predicate wanted)
    {
        std::unique_lock lock(m_mutex);
        const auto entry = std::ranges::find_if(
            m_entries, [&](const Entry& each) { return each.thread == std::this_thread::get_id() && wanted(each); });
        if (entry == m_entries.end())
            return false;
        // Counted from now, so missed periods are not made up: with a period of 100, a timer due
        // at 1000 but ticked at 1350 is next due at 1450.
        entry->dueMs = tickCount() + entry->timer->m_periodMs;
        // A copy, as the tick may destroy its timer.
        const std::function<void()> onTick = entry->timer->m_onTick;
        // The callback may call start() or stop(), which lock the same mutex. `entry` must not be
        // used from here on, as the list may change.
        lock.unlock();
        onTick();
        return true;
    }

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::atomic<uintptr_t> m_lastId = 0;
};

void os::onSystemTimer(uintptr_t id) { TimerList::instance().tickSystemTimer(id); }

Timer::Timer(uint32_t periodMs, std::function<void()> onTick) : m_periodMs(periodMs), m_onTick(std::move(onTick))
{
    // Made now, the list outlives even a static timer.
    TimerList::instance();
}

Timer::~Timer() { stop(); }

bool Timer::start()
{
    if (!running())
        m_id = TimerList::instance().start(*this);
    return running();
}

void Timer::stop()
{
    if (running())
        TimerList::instance().stop(std::exchange(m_id, 0));
}

bool pumpMessages(uint32_t mostMessages)
{
    const bool systemTimerTicked = os::dispatchMessages(mostMessages);
    // The due timers come first in the condition, so that a system tick does not short-circuit
    // them away.
    return TimerList::instance().tickDueTimers() || systemTimerTicked;
}

void waitForMessages(uint32_t timeoutMs)
{
    const uint32_t waitMs = TimerList::instance().timeToNextTick(timeoutMs);
    if (ManualClock* clock = ManualClock::current())
        clock->advance(waitMs);
    else
        os::waitForMessages(waitMs);
}

void runWhilePumping(const std::function<void()>& work)
{
    std::exception_ptr thrown;
    SystemError error = SystemError::kNone;
    // An exception that left a thread's function would end the process, so it is stored here and
    // thrown again on the calling thread. The locals are captured by reference, which relies on
    // the work having ended before they are read.
    const std::function<void()> guarded = [&] {
        try {
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
        error = lastError();
    };
    // Without a worker the work runs on this thread, and no messages are dispatched meanwhile.
    if (!os::runOnWorker(guarded))
        guarded();
    if (thrown)
        std::rethrow_exception(thrown);
    if (error != SystemError::kNone)
        os::fail(error);
}

void showMessage(std::string_view title, std::string_view text)
{
    if (MessageCapture* capture = MessageCapture::current())
        capture->messages.push_back({std::string(title), std::string(text)});
    else
        os::showMessage(std::string(title), std::string(text));
}

}  // namespace dravix::platform
