/*
 * Tests the way from words to blocks: joining words into lines, clustering lines into groups and
 * building a region from a group. The input is a list of boxes on a blank page, entered as regions
 * of one row each, so the outcome rests on geometry and on the fields set by hand.
 */
#include <gmock/gmock.h>

#include "zoning/pages.h"
#include "zoning/text/clustering.h"
#include "zoning/text/text_blocks.h"
#include "zoning/text/text_grouping.h"

namespace dravix::zoning {
namespace {

using testing::ElementsAre;

// Each box is one line of text, as high as the box.
TessaryAnalysis withLines(const std::vector<Box>& boxes)
{
    TessaryAnalysis analysis = Page().load();
    for (const Box& box : boxes) {
        TessaryRegion& line = analysis.m_regions.emplace_back(regionOf(box));
        line.m_n_rows = 1;
        line.m_row_height = box.height();
    }
    return analysis;
}

std::vector<Box> clustered(const std::vector<Box>& lines)
{
    const TextGroups groups = TessaryClusterTextBoxes(withLines(lines), lines);
    std::vector<Box> boxes;
    for (const size_t number : groups.living())
        boxes.push_back(groups[number].box);
    return boxes;
}

// The first and third meet at the corner (20, 20) and become 10..30 both ways, which then takes in
// the second. The fourth starts one pixel further right, at 31, and stays alone.
TEST(TextClustering, AFewBoxesJoinOnlyWhereTheyTouch)
{
    // The second touches only the union of the first and the third.
    EXPECT_THAT(clustered({{10, 20, 10, 20}, {5, 12, 25, 28}, {20, 30, 20, 30}, {31, 40, 10, 20}}),
                ElementsAre(Box{5, 30, 10, 30}, Box{31, 40, 10, 20}));
}

TEST(TextClustering, ParagraphsEndAtWideGapsAndAtLinesOfAnotherSize)
{
    std::vector<Box> lines;
    const auto addLines = [&](int32_t top, int32_t count, int32_t height) {
        for (int32_t i = 0; i < count; ++i)
            lines.push_back({100, 400, top + i * (height + 5), top + i * (height + 5) + height});
    };
    // Lines lie 5 apart. The tall line keeps the same 5 to both neighbours, so its height alone
    // parts it from them, while the last paragraph begins 15 below the one before.
    addLines(100, 8, 10);
    addLines(220, 1, 30);
    addLines(255, 8, 10);
    addLines(385, 4, 10);
    EXPECT_THAT(clustered(lines), ElementsAre(Box{100, 400, 100, 215}, Box{100, 400, 220, 250}, Box{100, 400, 255, 370},
                                              Box{100, 400, 385, 440}));
}

TEST(TextLines, JoinWhenTheyContinueOneAnotherAtASimilarSize)
{
    // The first three words are 20 to 30 high and lie 10 apart, though not listed from left to
    // right. The fourth follows at the same distance but is 60 high, and the fifth is on the next
    // line.
    const std::vector<Box> words{
        {100, 150, 100, 120}, {220, 260, 102, 122}, {160, 210, 95, 125}, {270, 300, 80, 140}, {100, 150, 130, 150}};
    for (const bool horizontal : {true, false}) {
        TessaryAnalysis analysis = withLines(words);
        if (!horizontal) {
            // Turns the words to read downwards, which swaps rows and columns in the measures as
            // well as in the boxes.
            for (TessaryRegion& word : analysis.m_regions) {
                word.takeShape(regionOf(word.box().transposed()));
                std::swap(word.m_n_rows, word.m_n_columns);
                std::swap(word.m_row_height, word.m_column_width);
            }
        }
        TessaryDetectTextOrientation(analysis);
        ASSERT_EQ(analysis.m_text_orientation, horizontal ? TextOrientation::kHorizontal : TextOrientation::kVertical);
        std::vector<Box> expected{{100, 260, 95, 125}, words[3], words[4]};
        for (Box& box : expected)
            box = oriented(box, horizontal);
        ASSERT_EQ(TessaryMergeTextLines(analysis), TESSARY_OK);
        EXPECT_EQ(boxesOf(analysis.m_regions), expected);
    }
}

// Two lines make a block of 100 x 50; the third region is a picture outside their group.
std::vector<TessaryRegion> blockWith(const Box& picture)
{
    const std::vector<Box> boxes{{100, 200, 100, 110}, {100, 200, 140, 150}, picture};
    TessaryAnalysis analysis = withLines(boxes);
    analysis.m_regions[2].m_solid = true;
    TextGroups groups(analysis, boxes, std::array<size_t, 2>{0, 1});
    groups.absorb(1, 0);
    EXPECT_EQ(TessaryBuildTextBlocks(analysis, groups, boxes), TESSARY_OK);
    return analysis.m_regions;
}

TEST(TextBlocks, GiveWayToAnIntruderUnlessItCutsThemApart)
{
    const std::vector<TessaryRegion> notched = blockWith({180, 250, 120, 130});
    ASSERT_EQ(notched.size(), 2u);
    // The picture covers 20 x 10 pixels of the block.
    EXPECT_EQ(notched[0].m_size_in_pixels, 5000 - 200);
    EXPECT_FALSE(notched[0].m_solid);

    // This picture spans the full width and would leave two pieces, so block and picture end up as
    // one solid region.
    const std::vector<TessaryRegion> cut = blockWith({50, 250, 120, 130});
    ASSERT_THAT(boxesOf(cut), ElementsAre(Box{50, 250, 100, 150}));
    EXPECT_TRUE(cut[0].m_solid);
}

}  // namespace
}  // namespace dravix::zoning
