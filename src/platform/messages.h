// The calling thread's message queue. The engine has no thread of its own: it runs on the caller's, from a timer.
// Without Windows the queue is our own, and the caller pumps it with the functions here.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace dravix::platform {

// Calls `onTick` from the creating thread's message pump, once every period while it runs. A tick may stop or destroy
// its own timer.
class Timer {
public:
    Timer(uint32_t periodMs, std::function<void()> onTick);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    // Both are safe to repeat.
    bool start();
    void stop();

    bool running() const { return m_id != 0; }

private:
    friend class TimerList;

    uint32_t m_periodMs;
    std::function<void()> m_onTick;
    uintptr_t m_id = 0;
};

// Dispatches the messages and timer ticks that are due, without waiting for more. True when a timer ticked.
bool pumpMessages(uint32_t mostMessages = UINT32_MAX);

// Sleeps until a message or a timer tick is due, but no longer than the timeout.
void waitForMessages(uint32_t timeoutMs);

// Runs `work` on a worker thread and dispatches this thread's messages until it is done. What it throws, and its
// lastError(), come back to the caller.
void runWhilePumping(const std::function<void()>& work);

// Tells the user of an error: a message box on Windows, a line on stderr elsewhere.
void showMessage(std::string_view title, std::string_view text);

}  // namespace dravix::platform
