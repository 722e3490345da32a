/*
 * Checks the table stage that maps samples either through one table per channel or through a
 * master table. The work may be done by the stage itself or handed to the device while a pass
 * opens; a stage that has handed it over leaves the samples of that pass alone. Two small stages
 * with easily told tables, adding 1, 2 and 3 or doubling, make it visible who did the work and in
 * which order. The same tables also act on colour tables and, for a master, on the coding curve.
 */
#include "stages/tone/lut.h"

#include "rig.h"

namespace dravix::test {
namespace {

Ttonemap adding(int amount)
{
    Ttonemap map;
    // A new map leaves levels as they are. The sum is an int, so 65535 + 1 reaches clampSample
    // intact and stays 65535 instead of wrapping to 0.
    for (uint16_t& entry : map.editEntries())
        entry = clampSample(entry + amount);
    return map;
}

struct ChannelLut : Tlut {
    explicit ChannelLut(cParamRoot* root) : Tlut(root, Mode::kPerChannel)
    {
        // The pointers lead to members of the same object, so a copied stage would still point at
        // the tables of the first one.
        m_channelMaps = {&maps[0], &maps[1], &maps[2]};
    }
    std::array<Ttonemap, 3> maps = {adding(1), adding(2), adding(3)};
};

struct DoublingLut : Tlut {
    explicit DoublingLut(cParamRoot* root) : Tlut(root, Mode::kMaster)
    {
        map.scale(2);
        m_masterMap = &map;
    }
    Ttonemap map;
};

TEST(Lut, MapsEverySampleThroughItsTable)
{
    Rig<ChannelLut> channels;
    EXPECT_EQ(channels.run(Image::rgb(5, 9,
                                      [](int x, int y) {
                                          return Rgb{x, y, 100};
                                      }))
                  .bytes,
              Image::rgb(5, 9, [](int x, int y) {
                  return Rgb{x + 1, y + 2, 103};
              }).bytes);
    EXPECT_EQ(channels.probe({10, 10, 10}), (Rgb{11, 12, 13}));
    // Channel tables leave grey images alone; a master table, below, maps grey and colour alike.
    EXPECT_EQ(channels.grey(10), 10);

    Rig<DoublingLut> master;
    EXPECT_EQ(master.run(Image::grey(5, 8, [](int x, int y) { return x + 10 * y; })).bytes,
              Image::grey(5, 8, [](int x, int y) { return 2 * x + 20 * y; }).bytes);
    EXPECT_EQ(master.probe({1, 2, 3}), (Rgb{2, 4, 6}));
}

TEST(Lut, LeavesOtherDepthsAlone)
{
    for (const PixelType type : {kPixelRgb8, kPixelBilevel}) {
        // In a bilevel row, 17 pixels end one bit into the third byte.
        Image image = Image::blank(type, 17, 3);
        std::ranges::fill(image.bytes, 0x11);
        EXPECT_EQ(Rig<ChannelLut>().run(image).bytes, image.bytes);
        EXPECT_EQ(Rig<DoublingLut>().run(image).bytes, image.bytes);
    }
}

TEST(Lut, StagesHandTheirTablesToTheDeviceInChainOrder)
{
    Rig<ChannelLut> rig({{kParamHwLutCapsB, 1}});
    DoublingLut second(rig.bus.root());
    second.connect(&rig.stage);
    TlutControl device;
    rig.source.image = flatRgb(1, 1, {10, 10, 10});
    // Both stages are offered the same control in chain order, so the device table must hold (10 +
    // 1) * 2 = 22 for red. The other order would give 21.
    rig.source.whileOpening = [&] {
        EXPECT_EQ(rig.stage.offerControl(device), Offer::kPassOn);
        EXPECT_EQ(second.offerControl(device), Offer::kPassOn);
    };

    EXPECT_EQ(runPass(second).rgbAt(0, 0), (Rgb{10, 10, 10}));
    EXPECT_EQ((Rgb{device.m_tables[0][10], device.m_tables[1][10], device.m_tables[2][10]}), (Rgb{22, 24, 26}));
    // The callback clears itself when it runs, so this pass makes no offer and the stages map the
    // samples themselves.
    EXPECT_EQ(runPass(second).rgbAt(0, 0), (Rgb{22, 24, 26})) << "a hand-over lasts for one pass";
}

template <class Stage>
Offer answerToTables(std::initializer_list<std::pair<ParamKey, ParamValue>> device)
{
    Rig<Stage> rig(device);
    TlutControl control;
    rig.offer(control);
    // Both test stages change a red of 10, to 11 or 20, so an unchanged value means that the stage
    // left the work to the device. That must go with any answer but kStop.
    const bool didTheWork = rig.color({10, 10, 10})[0] != 10;
    EXPECT_EQ(didTheWork, rig.answer == Offer::kStop);
    return rig.answer;
}

TEST(Lut, KeepsTheWorkThatTheDeviceCannotDo)
{
    EXPECT_EQ(answerToTables<ChannelLut>({}), Offer::kStop);
    // Channel tables depend on kParamHwLutCapsB, and 12-bit deep pixels keep them in the stage
    // even so. The bit depth alone, without deep pixels, does not.
    EXPECT_EQ(answerToTables<ChannelLut>({{kParamHwLutCapsB, 1}, {kParamDeepPixelActive, 1}, {kParamHwBitDepth, 12}}),
              Offer::kStop);
    EXPECT_EQ(answerToTables<ChannelLut>({{kParamHwLutCapsB, 1}, {kParamHwBitDepth, 12}}), Offer::kPassOn);
    // At 10 bits deep it is kParamHwLutCapsA that lets a master table go.
    EXPECT_EQ(answerToTables<DoublingLut>({{kParamDeepPixelActive, 1}, {kParamHwBitDepth, 10}}), Offer::kStop);
    EXPECT_EQ(answerToTables<DoublingLut>({{kParamDeepPixelActive, 1}, {kParamHwBitDepth, 10}, {kParamHwLutCapsA, 1}}),
              Offer::kPassOn);

    TsharpControl other;
    EXPECT_EQ(Rig<DoublingLut>().stage.offerControl(other), Offer::kBlocked);
}

TEST(Lut, OnlyAMasterTableShapesTheCodingCurve)
{
    TcompressionControl control;
    // Both stages get the same control. The channel stage must leave the curve untouched, or the
    // doubling after it would not give exactly 200.
    Rig<ChannelLut>().stage.offerCompression(control);
    Rig<DoublingLut> master;
    master.stage.offerCompression(control);
    EXPECT_EQ(control.m_curve[100], 200);
    // Shaping the curve does not relieve the stage: it still maps the samples itself.
    EXPECT_EQ(master.grey(100), 200);
}

TEST(Lut, ColourTablesGoDownTheChainAndComeBack)
{
    Rig<ChannelLut> rig;
    DoublingLut second(rig.bus.root());
    Tdest destination(rig.bus.root());
    second.connect(&rig.stage);
    destination.connect(&second);

    // Only the first entry of each plane counts, so the 7s beyond it must survive. The others pass
    // both stages: (100 + 1) * 2 = 202, (200 + 2) * 2 = 404 and (300 + 3) * 2 = 606.
    TcolorTable table{.count = 1, .planes = {{{100, 7}, {200, 7}, {300, 7}}}};
    const auto planes = table.planes;
    EXPECT_EQ(rig.stage.mapColorTable(table), kNoError);
    EXPECT_EQ(table.planes, (decltype(planes){{{202, 7}, {404, 7}, {606, 7}}}));

    TcolorTable* returned = &table;
    EXPECT_EQ(rig.stage.unmapColorTable(returned), kNoError);
    EXPECT_EQ(table.planes, planes);
}

}  // namespace
}  // namespace dravix::test
