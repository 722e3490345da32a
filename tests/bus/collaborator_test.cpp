/*
 * Checks how parameters travel between collaborators that share one root, then fixed point
 * conversion and a table of settings per photo. Participants append their letter to a common log
 * when told of a change, so the expected strings show both who was told and in which order. One
 * participant provides a key's value and others listen to it, directly or by way of the root.
 */
#include "bus/collaborator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "bus/photo_table.h"
#include "support/stage_fixtures.h"

namespace dravix {
namespace {

constexpr ParamKey kKey = kParamSaturation;

// Writes its letter into the log whenever it is told.
struct Participant : cCollaborator {
    Participant(cParamRoot& root, std::string& sharedLog, char name)
        : cCollaborator(&root), log(sharedLog), letter(name)
    {
    }
    ParamValue get(ParamKey) override { return value; }
    void set(ParamKey, ParamValue stored) override { value = stored; }
    void changed(ParamKey) override
    {
        log += letter;
        // The reaction is moved into a local before it runs. It therefore runs once, and it may
        // destroy this participant without destroying the function being executed.
        if (auto once = std::exchange(reaction, nullptr))
            once();
    }

    std::string& log;
    char letter;
    ParamValue value;
    std::function<void()> reaction;
};

struct Bus : testing::Test {
    std::string told() { return std::exchange(log, ""); }

    // Declared before the participants, so that it is destroyed after them.
    cParamRoot root;
    std::string log;
    Participant a{root, log, 'A'}, b{root, log, 'B'}, c{root, log, 'C'};
};

TEST_F(Bus, AKeyWithoutProviderHoldsNothing)
{
    a.fire(kKey);
    a.unlisten(kKey);
    EXPECT_FALSE(a.setParam(kKey, 1));
    EXPECT_FALSE(a.setParam(keyAfter(kLastParamKey, 1), 1));

    b.listenSync(kKey);
    // A listener is enough for the call to succeed, but with no provider nothing is stored and
    // nobody is told: reading gives 0, or the caller's default rectangle.
    EXPECT_TRUE(a.setParam(kKey, 1));
    EXPECT_EQ(a.getParam(kKey), 0);
    EXPECT_EQ(a.getParamRect(kKey, {1, 2, 3, 4}), (Trect{1, 2, 3, 4}));
    EXPECT_EQ(told(), "");
}

TEST_F(Bus, ListenersAreToldNewestFirstAndAProviderOnlyOfFires)
{
    a.provide(kKey);
    for (Participant* listener : {&a, &b, &c, &b})
        listener->listen(kKey);
    c.fire(kKey);
    // The first A is the provider's; then the listeners follow from the newest, B twice because it
    // registered twice. One unlisten() below removes both entries, and a plain set tells listeners
    // only.
    EXPECT_EQ(told(), "ABCBA");

    b.unlisten(kKey);
    c.setParam(kKey, 0);
    EXPECT_EQ(told(), "CA");
}

TEST_F(Bus, TheLastProviderAnswersAndListenersHearOfTheSwitch)
{
    a.value = 1;
    a.provide(kKey);
    a.listenSync(kKey);
    c.listenSync(kKey);
    // C is told at once because a value already exists; A is not, being the provider itself.
    EXPECT_EQ(told(), "C");
    {
        Participant d(root, log, 'D');
        d.value = -7;
        d.provide(kKey);
        EXPECT_EQ(told(), "CA");
        EXPECT_EQ(c.getParam(kKey), -7);
    }
    // When the newest provider goes, the earlier one does not return: the answer is 0, not A's 1.
    EXPECT_EQ(c.getParam(kKey), 0);
}

TEST_F(Bus, AWalkSurvivesListenersThatComeAndGo)
{
    auto doomed = std::make_unique<Participant>(root, log, 'D');
    auto suicidal = std::make_unique<Participant>(root, log, 'S');
    for (Participant* listener : {&a, doomed.get(), suicidal.get(), &b})
        listener->listen(kKey);
    b.reaction = [&] {
        doomed.reset();
        c.listen(kKey);
    };
    suicidal->reaction = [&] { suicidal.reset(); };

    a.fire(kKey);
    // The order would be B, S, D, A. B removes D before its turn and adds C, which has to wait for
    // the next walk; S removes itself while being told.
    EXPECT_EQ(told(), "BSA");
    a.fire(kKey);
    EXPECT_EQ(told(), "CBA");
}

TEST(FixedPoint, RoundsUpwardAndSaturates)
{
    EXPECT_EQ(doubleToFixed(1.3), 85197);
    EXPECT_EQ(doubleToFixed(-1.3), -85196);
    // Matches adding a half and cutting toward zero: -655360 + 0.5 is cut to -655359, even though
    // the input was exact. The float version rounds -85196.8 to -85197 instead.
    EXPECT_EQ(doubleToFixed(-10.0), -655359);
    EXPECT_EQ(floatToFixed(-1.3f), -85197);
    EXPECT_EQ(doubleToFixed(40000), INT32_MAX);
}

TEST(PhotoTable, FollowsTheRecordEvents)
{
    test::FakeBus bus({{kParamCurrentPage, 2}});
    PhotoTable<int> table;
    const auto on = [&](ParamKey event, int photo, int settings = -1) {
        bus.put(kParamCurrentPhoto, photo);
        EXPECT_EQ(table.handle(bus, event, settings), event == kParamRecallRecord);
        return settings;
    };

    on(kParamStoreRecord, 3, 30);
    on(kParamStoreRecord, 0, 99);
    EXPECT_EQ(on(kParamRecallRecord, 1), 0);
    EXPECT_EQ(on(kParamRecallRecord, 3), 30);
    on(kParamDeleteRecord, 1);
    // Deleting photo 1 moves the later ones down, so the settings stored for photo 3 are now found
    // under 2.
    EXPECT_EQ(on(kParamRecallRecord, 2), 30);
    EXPECT_EQ(on(kParamRecallRecord, 3), 0);
    on(kParamClearRecords, 1);
    EXPECT_EQ(on(kParamRecallRecord, 2), 0);
}

}  // namespace
}  // namespace dravix
