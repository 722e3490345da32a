/*
 * Draws synthetic pages, runs the complete analysis on them and compares the regions found with
 * the boxes that were drawn. Each analysis also writes an XML file to the host folder, which the
 * fixture points at a scratch folder, so tests can read the file back or make writing fail. The
 * analysis is expected to succeed even when that file cannot be written, while a direct call of
 * TessaryWriteZoningXml reports the failure.
 */
#include "zoning/page_zoning.h"

#include <gmock/gmock.h>

#include "platform/overrides.h"
#include "support/scratch_folder.h"
#include "zoning/pages.h"
#include "zoning/result/zoning_xml.h"

namespace dravix::zoning {
namespace {

using testing::ElementsAre;

class PageZoning : public testing::Test {
protected:
    // m_folders is declared after m_scratch, so the override ends before the scratch folder is
    // destroyed.
    PageZoning() { m_folders.host = m_scratch.path(); }

    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. A
    // failed analysis is therefore reported and still returned.
    static TessaryAnalysis zoned(const Page& page, int32_t bits = kGreyBits, int32_t dpi = Page::kDpi)
    {
        TessaryAnalysis analysis = page.load(bits, dpi);
        EXPECT_EQ(TessaryPerformAnalysis(analysis), TESSARY_OK);
        return analysis;
    }

    // Returns the file as the latest analysis left it, carriage returns included.
    std::string xml() const
    {
        const std::vector<uint8_t> bytes = test::readFile(m_scratch / kZoningXmlName);
        return {bytes.begin(), bytes.end()};
    }

    test::ScratchFolder m_scratch;
    platform::FolderOverride m_folders;
};

// Compares the box exactly, without tolerance.
MATCHER_P2(IsRegion, type, box, "") { return arg.m_type == type && arg.box() == box; }

TEST_F(PageZoning, FindsTextAPhotoAndATable)
{
    Page page;
    const Box text = page.text({60, 50}, 60, 25);
    const Box photo{420, 570, 100, 250};
    // A ramp from grey 20 at the left edge to 180 at x = 569, the last column.
    page.paint(photo, [](int32_t x, int32_t) { return 20 + (x - 420) * 160 / 149; });
    const Box table = page.table({100, 550}, 6);

    const TessaryAnalysis analysis = zoned(page);
    ASSERT_THAT(analysis.m_full_regions, ElementsAre(IsRegion(TESSARY_TEXT, text), IsRegion(TESSARY_PHOTO, photo),
                                                     IsRegion(TESSARY_TABLE, table)));
    EXPECT_EQ(analysis.m_full_regions[0].m_n_rows, 25);
    // A share is the type's score over the sum of the scores, here 1.1 of 1.5, about 0.73.
    EXPECT_NEAR(analysis.m_full_regions[1].m_stats.photo, 1.1 / 1.5, 1e-9);
    EXPECT_NEAR(analysis.m_full_regions[2].m_stats.table, 0.61 / 1.21, 1e-9);
}

TEST_F(PageZoning, ABulletDoesNotShrinkTheTextAroundIt)
{
    Page page;
    const Box text = page.text({60, 50}, 60, 25);
    const Box bullet{200, 203, 122, 125};
    // Clears a gap of 25 by 7 pixels within the text and puts a speck of 3 by 3 into it. The text
    // must keep its whole box although a junk region now lies inside.
    page.fill({190, 215, 120, 127}, Page::kPaper).fill(bullet);
    EXPECT_THAT(zoned(page).m_full_regions, ElementsAre(IsRegion(TESSARY_TEXT, text), IsRegion(TESSARY_JUNK, bullet)));
}

TEST_F(PageZoning, TurnedTextIsOneTurnedRectangle)
{
    Page page;
    const Box text = page.text({150, 200}, 60, 25);
    const TessaryAnalysis analysis = zoned(page.turned(-3));
    ASSERT_EQ(analysis.m_full_regions.size(), 1u);
    const TessaryFullRegion& block = analysis.m_full_regions[0];
    EXPECT_EQ(block.m_type, TESSARY_TEXT);
    EXPECT_EQ(block.m_vertices.size(), kRectangleVertices);
    // The turned block no longer fits the upright box that was drawn, so its area is compared
    // instead, within three percent.
    EXPECT_NEAR(block.m_size_in_pixels, text.area(), 0.03 * text.area());
}

TEST_F(PageZoning, AnEmptyGridIsNoTable)
{
    Page page;
    const Box grid = page.table({100, 100}, 6, false);
    // Asks for exactly one region, which may be anything but a table with the grid's box.
    EXPECT_THAT(zoned(page).m_full_regions, ElementsAre(testing::Not(IsRegion(TESSARY_TABLE, grid))));
}

TEST_F(PageZoning, ExtremePagesReturnCleanly)
{
    // Left at its default seed, so each run draws the same pages and a failure can be repeated.
    std::minstd_rand random;
    const auto sample = [&] { return static_cast<uint8_t>(random() >> 8); };
    for (const Box& size :
         {Box{0, 1, 0, 1}, Box{0, 1, 0, 90}, Box{0, 90, 0, 1}, Box{0, 19, 0, 400}, Box{0, 200, 0, 200}}) {
        std::vector pages{Page(size), Page(size, 0), Page(size).paint(size, [&](int32_t, int32_t) {
                              return Page::Colour{sample(), sample(), sample()};
                          })};
        // Black specks on white: a sample from 0 to 255 lies below 8, 40 or 128 in about 3, 16 and
        // 50 percent of the pixels. With the three pages above that makes six for each size.
        for (const int32_t ink : {8, 40, 128})
            pages.push_back(Page(size).paint(size, [&](int32_t, int32_t) { return sample() < ink ? 0 : 255; }));
        for (const Page& page : pages) {
            // The resolution changes while the pixels stay the same, so limits derived from it
            // become tiny or huge beside the page. No region may reach beyond the page.
            for (const int32_t dpi : {1, 20, 75, 300}) {
                for (const TessaryFullRegion& region : zoned(page, kColourBits, dpi).m_full_regions)
                    ASSERT_TRUE(size.contains(region.box()));
            }
        }
    }
}

TEST_F(PageZoning, WritesEveryRegionToTheXmlFile)
{
    // The second fill is a line two pixels high across the full width at the top edge, and yields
    // no region. Only the speck of 2 by 3 is left, and as junk it is hidden but still written.
    const TessaryAnalysis analysis = zoned(Page().fill({100, 102, 200, 203}).fill({0, 638, 0, 2}));
    ASSERT_EQ(analysis.m_full_regions.size(), 1u);
    EXPECT_TRUE(analysis.m_full_regions[0].m_hidden);

    std::string text = xml();
    // Lines end in a carriage return and a line feed. 61 of them belong to the page and 66 to its
    // one region.
    EXPECT_EQ(std::ranges::count(text, '\r'), 61 + 66);
    std::erase(text, '\r');
    std::ranges::replace(text, '\n', '|');
    // The speck scores 0.55 as junk, of 1.25 in all.
    EXPECT_EQ(text,
              R"(<?xml version="1.0"?>|<?xml-stylesheet type="text/xsl" href="zoninganalysis.xsl"?>|)"
              R"(<!DOCTYPE ZoningAnalysis SYSTEM "zoninganalysis.dtd">|<ZoningAnalysis>|)"
              "<name>|Tessary Zoning Analysis|</name>|<version>|1.0|</version>|"
              "<width_in_pixels>|638|</width_in_pixels>|<height_in_pixels>|825|</height_in_pixels>|"
              "<xresolution>|75|</xresolution>|<yresolution>|75|</yresolution>|<nregions>|1|</nregions>|"
              "<flagset>|<junkflag>|1|</junkflag>|<textflag>|1|</textflag>|<photoflag>|1|</photoflag>|"
              "<drawingflag>|1|</drawingflag>|<handwritingflag>|0|</handwritingflag>|<cartoonflag>|0|</cartoonflag>|"
              "<tableflag>|1|</tableflag>|<graphflag>|0|</graphflag>|<businessgraphicflag>|0|</businessgraphicflag>|"
              "<backgroundflag>|0|</backgroundflag>|<equationflag>|0|</equationflag>|</flagset>|"
              "<zoning_region>|<zoning_region_type>|JUNK|</zoning_region_type>|<bbox>|"
              "<zoning_region_bounding_rectangle_xmin>|100|</zoning_region_bounding_rectangle_xmin>|"
              "<zoning_region_bounding_rectangle_xmax>|102|</zoning_region_bounding_rectangle_xmax>|"
              "<zoning_region_bounding_rectangle_ymin>|200|</zoning_region_bounding_rectangle_ymin>|"
              "<zoning_region_bounding_rectangle_ymax>|203|</zoning_region_bounding_rectangle_ymax>|</bbox>|"
              "<n_vertices>|5|</n_vertices>|<xvertices>|100 102 102 100 100 |</xvertices>|"
              "<yvertices>|203 203 200 200 203 |</yvertices>|"
              "<zoning_region_size_in_pixels>|6|</zoning_region_size_in_pixels>|<zoning_region_type_statistics>|"
              "<junkstat>|0.4400|</junkstat>|<textstat>|0.2400|</textstat>|<photostat>|0.0000|</photostat>|"
              "<drawingstat>|0.2400|</drawingstat>|<handwritingstat>|0.0000|</handwritingstat>|"
              "<cartoonstat>|0.0000|</cartoonstat>|<tablestat>|0.0800|</tablestat>|<graphstat>|0.0000|</graphstat>|"
              "<businessgraphicstat>|0.0000|</businessgraphicstat>|<backgroundstat>|0.0000|</backgroundstat>|"
              "<equationstat>|0.0000|</equationstat>|</zoning_region_type_statistics>|</zoning_region>|"
              "</ZoningAnalysis>|");

    EXPECT_TRUE(zoned(Page()).m_full_regions.empty());
    // The blank page leaves just the 61 lines of the frame, so the file was replaced and not added
    // to.
    EXPECT_EQ(std::ranges::count(xml(), '\n'), 61);
}

TEST_F(PageZoning, SucceedsWhenTheXmlFileCannotBeWritten)
{
    const Page page = Page().fill({100, 200, 100, 200});
    {
        const platform::DiskLimit full(100);
        // zoned runs under the limit as well and still expects TESSARY_OK. Only the direct call
        // returns the error, which for a failed write is TESSARY_ERR_MEMORY.
        EXPECT_EQ(TessaryWriteZoningXml(zoned(page)), TESSARY_ERR_MEMORY);
    }
    // This folder does not exist and is not created for the file, so writing fails in a second way
    // while the regions come out as usual.
    m_folders.host = m_scratch / "missing";
    const TessaryAnalysis analysis = zoned(page);
    EXPECT_THAT(analysis.m_full_regions, ElementsAre(IsRegion(TESSARY_DRAWING, Box{100, 200, 100, 200})));
    EXPECT_EQ(TessaryWriteZoningXml(analysis), TESSARY_ERR_MEMORY);
}

TEST_F(PageZoning, NeedsAResolution)
{
    TessaryAnalysis analysis = Page().load(kGreyBits, 0);
    EXPECT_EQ(TessaryPerformAnalysis(analysis), TESSARY_ERR_BAD_IMAGE);
    // The image is refused before the XML file is written, so the folder stays empty.
    EXPECT_TRUE(m_scratch.list().empty());
}

}  // namespace
}  // namespace dravix::zoning
