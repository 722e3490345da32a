/*
 * Checks the slide and negative finders against holders whose frame positions are known. Scenes
 * from the simulated scanner are rendered into a preview page, while hand-drawn holders are
 * painted directly; both are loaded into an analysis and handed to a finder through expectFrames.
 * That helper compares by index, so the order of the expected boxes is part of what is tested. The
 * closing tests only ask that odd images yield frames inside the image, and that missing input
 * yields none.
 */
#include <gtest/gtest.h>

#include "finder/film/holders.h"
#include "simulated/samples/samples.h"
#include "simulated/scene/renderer.h"

namespace dravix::zoning {
namespace {

// Takes the analysis by value because the finder writes its result into it, while most callers
// pass a temporary.
void expectFrames(FilmFinder find, TessaryAnalysis analysis, const Boxes& expected, int32_t tolerance = 0)
{
    ASSERT_EQ(find(analysis), TESSARY_OK);
    EXPECT_TRUE(analysis.m_regions.empty());
    // Stops here on a wrong count, since the loop below indexes both lists by the same i.
    ASSERT_EQ(analysis.m_full_regions.size(), expected.size()) << testing::PrintToString(analysis.m_full_regions);
    for (size_t i = 0; i < expected.size(); ++i) {
        const TessaryFullRegion& frame = analysis.m_full_regions[i];
        EXPECT_EQ(frame.m_type, TESSARY_PHOTO);
        // Each side may be off by up to the tolerance in either direction. With 3, a window from x
        // 100 to 203 may be found starting at 97 to 103 and ending at 200 to 206; with 0, the box
        // must match exactly.
        EXPECT_TRUE(expected[i].grown(tolerance, tolerance).contains(frame.box()) &&
                    frame.box().contains(expected[i].grown(-tolerance, -tolerance)))
            << testing::PrintToString(frame) << " instead of " << testing::PrintToString(expected[i]);
    }
}

Page previewOf(const simulated::Scene& scene)
{
    // A whole number of units per pixel, so kDpi has to divide kUnitsPerInch evenly for this scale
    // to agree with the one in picturesOf.
    constexpr int32_t kUnitsPerPixel = simulated::kUnitsPerInch / Page::kDpi;
    const Box size{0, scene.width / kUnitsPerPixel, 0, scene.height / kUnitsPerPixel};
    simulated::Renderer renderer(scene, {0, 0, double(scene.width), double(scene.height), size.xmax, size.ymax});
    const auto coded = [](float light) {
        // The renderer gives linear light, which is converted to sRGB before it is scaled to 0 to
        // 255.
        return static_cast<uint8_t>(TessaryRound(255 * simulated::linearToSrgb(light)));
    };
    Page page(size);
    for (int32_t y = 0; y < size.ymax; ++y) {
        const std::span<const simulated::Color> line = renderer.renderLine(y);
        // Paints a strip one row high. It starts at x 0, so x also serves as the index into the
        // rendered line.
        page.paint({0, size.xmax, y, y + 1}, [&](int32_t x, int32_t) {
            return Page::Colour{coded(line[x].red), coded(line[x].green), coded(line[x].blue)};
        });
    }
    return page;
}

// Of the things that are no plain fills, in the order in which they were laid.
Boxes picturesOf(const simulated::Scene& scene)
{
    const auto pixel = [](double units) { return TessaryRound(units * Page::kDpi / simulated::kUnitsPerInch); };
    Boxes boxes;
    for (const simulated::Placement& thing : scene.things) {
        // Treats any tilt as a quarter turn: width and height change places, and the box stays
        // upright.
        const double halfWidth = (thing.tilt == 0 ? thing.width : thing.height) / 2;
        const double halfHeight = (thing.tilt == 0 ? thing.height : thing.width) / 2;
        // A picture one pixel wide is how a plain fill shows itself, so such things are left out.
        if (thing.picture.width() > 1)
            boxes.push_back({pixel(thing.centreX - halfWidth), pixel(thing.centreX + halfWidth),
                             pixel(thing.centreY - halfHeight), pixel(thing.centreY + halfHeight)});
    }
    return boxes;
}

TEST(FilmFinders, FindTheSimulatedScannersSamplesFrameByFrame)
{
    const simulated::Scene slides = simulated::sampleSlides();
    // picturesOf keeps the order in which things were laid, so this holds only while the samples
    // are laid in the order in which the finder lists them.
    expectFrames(TessaryFindSlides, previewOf(slides).load(kColourBits), picturesOf(slides), 3);
    // A strip's last frame may take in the 5 pixels of clear film behind it.
    const simulated::Scene negatives = simulated::sampleNegatives();
    expectFrames(TessaryFindNegatives, previewOf(negatives).load(kColourBits), picturesOf(negatives), 5);
}

TEST(SlideFinder, ListsWindowsInReadingOrderWithoutEmptySlotsOrSpecks)
{
    for (const Box& size : {kSmallHolder, kLetterPage}) {
        Page holder = slideHolder(size);
        // Adds an evenly bright area of 100 x 68 pixels and a speck of 20 x 20. The expected
        // windows stay as they were, so neither may be reported.
        holder.fill({40, 140, 420, 488}, 250).fill({250, 270, 440, 460}, 150);
        expectFrames(TessaryFindSlides, holder.load(), kSlideWindows);
    }
}

TEST(SlideFinder, CompletesAWindowWhosePictureIsPartlyAsDarkAsTheMount)
{
    const Box window{100, 203, 100, 169};
    // The lit part ends 23 columns short on the right, starts 25 rows late at the top, or keeps
    // clear of all four sides. In each case, the full window of 103 x 69 is expected.
    for (const Box& lit : {Box{100, 180, 100, 169}, Box{100, 203, 125, 169}, Box{130, 190, 110, 150}}) {
        Page holder(kSmallHolder, 4);
        paintSlide(holder.fill(window, 24), lit);
        expectFrames(TessaryFindSlides, holder.load(), {window});
        // The same holder on its side, so that completing a window is tested along both axes.
        expectFrames(TessaryFindSlides, holder.transposed().load(), {window.transposed()});
    }
}

TEST(SlideFinder, ReportsAWindowOnceThatADarkBarSplits)
{
    Page holder = slideHolder();
    // A bar 8 pixels wide and nearly as dark as a mount. The expected list is unchanged, so the
    // two halves must count as one window.
    holder.fill({86, 94, 64, 132}, 30);
    expectFrames(TessaryFindSlides, holder.load(), kSlideWindows, 3);
}

TEST(SlideFinder, KeepsASquareWindowThatHasNoLongerFitToTake)
{
    // The image is too small for a long side either way. Without a contrast to go by, x is asked to be the long one.
    const Box window{10, 79, 10, 79};
    // The windows elsewhere measure 103 x 69. From x 10 a side of 103 would end at 113, beyond the
    // 90 pixels there are, so the square of 69 has to stand.
    Page holder({0, 90, 0, 90}, kPlastic);
    expectFrames(TessaryFindSlides, paintSlide(holder, window).load(), {window});
}

TEST(NegativeFinder, ListsFramesInColumnOrder)
{
    for (const Box& size : {kSmallHolder, kLetterPage}) {
        for (int32_t frames = 1; frames <= 5; ++frames) {
            // Lengths on both sides of 103, so the finder cannot rely on a single exact frame
            // length.
            for (const int32_t frameLength : {101, 103, 106}) {
                const NegativeHolder holder(frames, size, frameLength);
                expectFrames(TessaryFindNegatives, holder.page.load(), holder.frames, 3);
            }
        }
    }
}

TEST(NegativeFinder, LeavesTheOthersInPlaceWhenAFrameIsUnexposed)
{
    for (int32_t frames = 3; frames <= 6; ++frames) {
        // Leaves out each position in turn, the ends of both strips included: 6 + 8 + 10 + 12 = 36
        // holders in all.
        for (int32_t missing = 0; missing < 2 * frames; ++missing) {
            SCOPED_TRACE(testing::Message() << "without frame " << missing << " of 2 x " << frames);
            NegativeHolder holder(frames, kLetterPage);
            holder.leaveUnexposed(missing);
            expectFrames(TessaryFindNegatives, holder.page.load(), holder.frames, 3);
        }
    }
}

TEST(NegativeFinder, CompletesAFrameFromThePitchOfItsStrip)
{
    // The first or the last 15 of a frame's 103 rows.
    for (const Interval clearRows : {Interval{0, 15}, Interval{88, 103}}) {
        // Alone, so that no neighbour lends it its rows.
        NegativeHolder holder(5);
        // Covers the second strip with plastic. The frames are listed strip by strip, so cutting
        // the list to five keeps those of the first strip.
        holder.page.fill({160, 250, 0, 600}, kPlastic);
        holder.frames.resize(5);
        // The middle frame, with two neighbours on either side to give the pitch. Its expected box
        // keeps the full length although 15 of its rows now look like clear film.
        const Box frame = holder.frames[2];
        holder.page.fill({frame.xmin, frame.xmax, frame.ymin + clearRows.begin, frame.ymin + clearRows.end},
                         kClearFilm);
        expectFrames(TessaryFindNegatives, holder.page.load(), holder.frames, 3);
    }
}

TEST(NegativeFinder, FindsStripsThatRunOutOfTheImageEitherWay)
{
    Page holder({0, 200, 0, 336}, kPlastic);
    // The film fills the whole height of the image, so neither end of the strip can be seen.
    holder.fill({65, 136, 0, 336}, kClearFilm);
    // Frames of 103 rows at a pitch of 112, which leaves 9 rows of clear film between them.
    Boxes frames{{65, 136, 4, 107}, {65, 136, 116, 219}, {65, 136, 228, 331}};
    for (const Box& frame : frames)
        holder.fill(frame, 100);
    expectFrames(TessaryFindNegatives, holder.load(), frames);
    std::ranges::transform(frames, frames.begin(), &Box::transposed);
    expectFrames(TessaryFindNegatives, holder.transposed().load(), frames);
}

TEST(NegativeFinder, DropsADistantWindowUnlessItShowsAPicture)
{
    NegativeHolder holder(2);
    // As large as a frame, 71 x 103 pixels, but well away from the strips.
    const Box window{270, 341, 450, 553};
    expectFrames(TessaryFindNegatives, holder.page.fill(window, 100).load(), holder.frames, 3);
    // Columns alternate between 64 and 124, which average 94, close to the flat 100 before. So it
    // is the detail that gets the window accepted, not its brightness.
    holder.page.paint(window, [](int32_t x, int32_t) { return x % 2 == 0 ? 64 : 124; });
    // Appended last, because the finder is expected to list it after the frames of the strips.
    holder.frames.push_back(window);
    expectFrames(TessaryFindNegatives, holder.page.load(), holder.frames, 3);
}

TEST(FilmFinders, SurviveImagesThatAreNoHolder)
{
    for (const Pattern& pattern : kHostilePatterns) {
        for (const Box& size : {Box{0, 1, 0, 1}, Box{0, 1, 0, 1300}, Box{0, 700, 0, 2}, Box{0, 240, 0, 300}}) {
            for (const int32_t dpi : {1, 8, 30, 75, std::numeric_limits<int32_t>::max()}) {
                // Of the four sizes only 240 x 300, with 72000 pixels, is above the limit, so it
                // alone is skipped at 1 and 8 dpi.
                if (dpi < 30 && size.area() > 10000)
                    continue;
                SCOPED_TRACE(testing::Message() << pattern.name << ' ' << size.xmax << " wide at " << dpi);
                TessaryAnalysis analysis = Page(size).paint(size, pattern.greyAt).load(kGreyBits, dpi);
                // Both finders work on the same analysis, so the second one starts from whatever
                // the first left in it.
                for (const FilmFinder find : {TessaryFindSlides, TessaryFindNegatives}) {
                    ASSERT_EQ(find(analysis), TESSARY_OK);
                    for (const TessaryFullRegion& frame : analysis.m_full_regions)
                        ASSERT_TRUE(size.contains(frame.box()) && !frame.box().empty());
                }
            }
        }
    }
}

TEST(FilmFinders, FindNothingWithoutAnImageOrAResolution)
{
    for (const FilmFinder find : {TessaryFindSlides, TessaryFindNegatives}) {
        // No image, no resolution, and a page of a single grey: in each case the finder must still
        // return TESSARY_OK, with no frames.
        expectFrames(find, TessaryAnalysis(), {});
        expectFrames(find, slideHolder().load(kGreyBits, 0), {});
        expectFrames(find, Page(kSmallHolder, 0).load(), {});
    }
}

}  // namespace
}  // namespace dravix::zoning
