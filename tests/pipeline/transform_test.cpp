/*
 * Runs small chains of stages over an image whose lines carry their own numbers, and reads the
 * order of events from a log or from the windows a filter saw. The chain tests cover opening,
 * closing, failures, links and the negotiation of controls. The window tests cover how lines are
 * repeated at the top and bottom, also when fewer lines come than were announced.
 */
#include "pipeline/transform.h"

#include <gmock/gmock.h>

#include "pipeline/line_window.h"
#include "pipeline/scan_control.h"
#include "support/stage_fixtures.h"

namespace dravix {
namespace {

using namespace test;
using testing::ElementsAre;

// Line y holds y + 1, so no line is 0, which would vanish as a leading digit in the window
// numbers.
Image numberedLines(int height)
{
    return Image::grey(5, height, [](int, int y) { return y + 1; });
}

// Logs its hooks, and fails or runs out of memory in one of them.
struct Spy : TransformSW {
    Spy(Transform& upstream, std::string& sharedLog, char name)
        : TransformSW(upstream.root()), log(sharedLog), letter(name)
    {
        connect(&upstream);
    }
    Status note(char hook)
    {
        // The hook is logged before it throws or fails, so a failing hook still shows in the log.
        log += {hook, letter, ' '};
        if (hook == throwsIn)
            throw std::bad_alloc();
        return hook == failsIn ? kFileReadError : kNoError;
    }
    Status preInit() override { return note('<'); }
    Status postInit() override { return note('>'); }
    Status preClose() override { return note('['); }
    Status postClose() override { return note(']'); }
    Offer offerControl(TscanControl&) override
    {
        log += letter;
        return answer;
    }

    std::string& log;
    char letter;
    char failsIn = 0, throwsIn = 0;
    Offer answer = Offer::kPassOn;
};

struct Chain : testing::Test {
    // The order of the members matters: the spies refer to the source, the log and each other, so
    // those must be built earlier and destroyed later.
    FakeBus bus;
    ImageSource source{bus.root(), numberedLines(10)};
    std::string log;
    Spy a{source, log, 'a'}, b{a, log, 'b'};
    Image result;
};

TEST_F(Chain, OpensUpAndDownAndLearnsTheTrueHeightAtClose)
{
    // The source announces 10 lines but ends after 4.
    source.endsAfter = 4;
    EXPECT_EQ(runPass(b).height(), 4);
    // Both opening and closing go up from b to a with the first hook and back down with the
    // second.
    EXPECT_EQ(log, "<b <a >a >b [b [a ]a ]b ");
    EXPECT_EQ(b.getOutputFormat().m_height, 4);
}

TEST_F(Chain, AnyFailureStillClosesEveryStageAndTheFirstIsReported)
{
    a.throwsIn = '>';
    b.failsIn = '[';
    EXPECT_EQ(tryPass(b, result), kMemoryError);
    // `>b` is missing because a threw just before it, yet all four closing hooks run. The later
    // failure of b in `[` does not replace the memory error.
    EXPECT_EQ(log, "<b <a >a [b [a ]a ]b ");
    EXPECT_EQ(source.closes, 1);

    a.throwsIn = ']';
    EXPECT_EQ(b.close(), kFileReadError);
}

TEST_F(Chain, AStageLeftOutOfTheNextChainKeepsItsLinks)
{
    // c takes b's place below a, while b still points up to a.
    const Spy c{a, log, 'c'};
    EXPECT_EQ(a.downstream(), &c);
    EXPECT_EQ(b.upstream(), &a);
}

TEST_F(Chain, EachControlTravelsUntilAStageBlocksItOrStopsTheNegotiation)
{
    struct DeviceStage : TransformHW {
        using TransformHW::TransformHW;
        TscanControl* getScanControl() override { return ++asked, &control; }
        TsharpControl control;
        int asked = 0;
    } first(bus.root()), second(bus.root());
    second.connect(&first);

    for (auto [answer, offers] : {std::pair(Offer::kPassOn, "abab"), {Offer::kBlocked, "aa"}, {Offer::kStop, "a"}}) {
        log.clear();
        // Two controls are on offer. Passed on, each visits a and b; blocked, each ends at a;
        // stopped, the second is not offered at all.
        a.answer = answer;
        negotiateControls(first, source);
        EXPECT_EQ(log, offers);
    }
    // One request per negotiation, even in the one that stops after a single offer.
    EXPECT_EQ(second.asked, 3);
}

// Records the lines of each window as the digits of a number.
template <int kLines>
struct WindowSpy : TlineWindow<kLines> {
    using TlineWindow<kLines>::TlineWindow;
    Status postInit() override
    {
        this->m_bypass = false;
        // The height is raised before the base class runs its own `postInit`, since several output
        // lines may come from one input line.
        this->m_outFormat.setHeight(this->m_inFormat.m_height * repeats);
        return TlineWindow<kLines>::postInit();
    }
    int filterLine(std::span<uint16_t>, const typename TlineWindow<kLines>::Window& window) override
    {
        int digits = 0;
        for (std::span<uint16_t> line : window)
            digits = 10 * digits + line[0];
        seen.push_back(digits);
        // True lets the window move on. With two repeats every second call returns true, so each
        // window is seen twice.
        return seen.size() % repeats == 0;
    }

    int repeats = 1;
    std::vector<int> seen;
};

template <int kLines>
std::vector<int> windowsOver(int height, int linesThatCome, int repeats = 1)
{
    FakeBus bus;
    ImageSource source(bus.root(), numberedLines(height));
    source.endsAfter = linesThatCome;
    WindowSpy<kLines> filter(bus.root());
    filter.repeats = repeats;
    filter.connect(&source);
    const Image result = runPass(filter, 1);
    // Each call of the filter must yield one output line.
    EXPECT_EQ(result.height(), std::ssize(filter.seen));
    return filter.seen;
}

TEST(LineWindow, RepeatsTheFirstAndTheLastRealLine)
{
    EXPECT_THAT(windowsOver<3>(2, 2), ElementsAre(112, 122));
    EXPECT_THAT(windowsOver<3>(9, 1), ElementsAre(111));
    EXPECT_THAT(windowsOver<3>(2, 2, 2), ElementsAre(112, 112, 122, 122));
    EXPECT_THAT(windowsOver<5>(3, 3), ElementsAre(11123, 11233, 12333));
    // Nine lines are announced and four come, so the fourth is repeated as the last: 23444.
    EXPECT_THAT(windowsOver<5>(9, 4), ElementsAre(11123, 11234, 12344, 23444));
    EXPECT_THAT(windowsOver<5>(1, 1), ElementsAre(11111));
    EXPECT_THAT(windowsOver<5>(9, 0), ElementsAre());
}

}  // namespace
}  // namespace dravix
