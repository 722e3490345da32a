/*
 * Tests timers that run when their thread pumps messages, first under a manual clock and then in
 * real time beside a worker. The worker's last error and its exceptions must reach the calling
 * thread.
 */
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/file.h"
#include "platform/overrides.h"

namespace dravix::platform {
namespace {

TEST(Timer, FallsDueByTheManualClock)
{
    ManualClock clock;
    int ticks = 0;
    Timer timer(50, [&] { ++ticks; });
    // Starting twice succeeds and must not double the ticks.
    ASSERT_TRUE(timer.start() && timer.start());
    clock.advance(49);
    pumpMessages();
    EXPECT_EQ(ticks, 0);

    const uint64_t before = tickCount();
    waitForMessages(1000);
    // The wait ends when the timer falls due, at 50, and not after the full 1000.
    EXPECT_EQ(tickCount(), before + 1);
    pumpMessages();
    EXPECT_EQ(ticks, 1);

    clock.advance(500);
    std::thread([] { pumpMessages(); }).join();
    EXPECT_EQ(ticks, 1) << "only its own thread runs it";
    pumpMessages();
    pumpMessages();
    EXPECT_EQ(ticks, 2) << "missed ticks count as one";
}

TEST(Timer, ATickMayDestroyTimers)
{
    const ManualClock clock;
    std::unique_ptr<Timer> first, second;
    int ticks = 0;
    // The tick goes on after its own timer is destroyed, and the second timer, also due, must no
    // longer run.
    const auto destroyBoth = [&] {
        first.reset();
        second.reset();
        ++ticks;
    };
    first = std::make_unique<Timer>(0, destroyBoth);
    second = std::make_unique<Timer>(0, destroyBoth);
    ASSERT_TRUE(first->start() && second->start());
    pumpMessages();
    EXPECT_EQ(ticks, 1);
}

TEST(Worker, RealTimersTickWhileItRuns)
{
    std::atomic<bool> ticked = false;
    Timer timer(1, [&] { ticked = true; });
    ASSERT_TRUE(timer.start());
    runWhilePumping([&] {
        // This would spin for ever if no messages were pumped meanwhile.
        while (!ticked)
            std::this_thread::yield();
        removeFile("no such file");
    });
    EXPECT_EQ(lastError(), SystemError::kFileNotFound);
    EXPECT_THROW(runWhilePumping([] { throw std::range_error(""); }), std::range_error);
}

}  // namespace
}  // namespace dravix::platform
