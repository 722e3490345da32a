/*
 * Builds palettes in three ways, as grey ramps, as fixed sets and by completing a partly filled
 * one, and compares entries with known colours at known indexes. The larger palettes are checked
 * as a whole by counting distinct colours, then sampled at chosen positions.
 */
#include "pipeline/palette.h"

#include <gtest/gtest.h>

#include <set>

namespace dravix {
namespace {

using Entry = Tpalette::Entry;

// Also checks that every colour is at the place its index names.
size_t distinctColors(const Tpalette& palette)
{
    // The set drops repeats, so a result of 256 proves 256 different colours.
    std::set<std::array<int, 3>> colors;
    int position = 0;
    for (const Entry& entry : palette.colors()) {
        EXPECT_EQ(entry.index, position++);
        colors.insert({entry.red, entry.green, entry.blue});
    }
    return colors.size();
}

TEST(Palette, GreyRampsRunFromBlackToWhite)
{
    // Each step spreads the levels so that the last one is 255: 15 * 17 = 255 for 16 greys.
    for (const auto& [count, step] : {std::pair{2, 255}, {16, 17}, {256, 1}}) {
        Tpalette palette;
        palette.makeGray(count);
        ASSERT_EQ(palette.m_count, count);
        for (uint16_t k = 0; k < count; ++k) {
            const auto level = static_cast<uint16_t>(k * step);
            EXPECT_EQ(palette.m_entries[k], (Entry{k, level, level, level}));
        }
    }
}

TEST(Palette, TheHalftonePaletteExtendsTheWebPalette)
{
    Tpalette palette;
    palette.makeWeb();
    EXPECT_EQ(distinctColors(palette), 216u);
    EXPECT_EQ(palette.m_entries[1], (Entry{1, 255, 255, 204}));

    palette.makeHalftone();
    EXPECT_EQ(distinctColors(palette), 256u);
    // Counting down from white in steps of 51 with blue fastest puts 255,153,102 at 2 * 6 + 3 = 15
    // and grey 153 at 2 * 36 + 2 * 6 + 2 = 86; here the two are expected swapped.
    const Entry expected[] = {
        {15, 153, 153, 153}, {86, 255, 153, 102},  {215, 0, 0, 0},       {216, 128, 128, 128}, {217, 128, 128, 0},
        {222, 0, 0, 128},    {223, 192, 192, 192}, {224, 221, 221, 221}, {232, 221, 0, 0},     {255, 0, 0, 34},
    };
    for (const Entry& entry : expected)
        EXPECT_EQ(palette.m_entries[entry.index], entry) << entry.index;
}

TEST(Palette, CompletionAddsOnlyMissingColoursUntilFull)
{
    Tpalette palette;
    palette.append(10, 20, 30);
    // White is appended first, so completion must not add it again.
    palette.append(255, 255, 255);
    palette.completeOptimised();

    EXPECT_EQ(distinctColors(palette), 256u);
    const Entry expected[] = {
        {2, 0, 0, 0},        {3, 192, 192, 192},  {4, 128, 0, 0},   {10, 128, 128, 128},
        {11, 238, 238, 238}, {25, 255, 255, 204}, {217, 238, 0, 0}, {245, 0, 0, 238},
    };
    for (const Entry& entry : expected)
        EXPECT_EQ(palette.m_entries[entry.index], entry) << entry.index;
}

}  // namespace
}  // namespace dravix
