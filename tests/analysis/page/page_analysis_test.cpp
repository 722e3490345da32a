// The stage with its engines, driven by the events that the image model sends.
#include "analysis/page/page_analysis.h"

#include "analysis/page/analysis_log.h"
#include "analysis/page/page_fixtures.h"
#include "codecs/bmp_reader.h"
#include "support/private_environment.h"

namespace dravix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int kLidLevel = 240;
// The analysis works at 75 dpi, so this allows for four of its pixels.
constexpr int kTolerance = 16;  // 1/300 inch

// The prints are given in 1/300 inch.
Image bedWith(const std::vector<Print>& prints, int dpi = 150, Tpoint size = {2550, 3000})
{
    // Samples are linear, so the lid's level has to be converted before it is drawn.
    const int lid = linearSample(kLidLevel);
    return at(dpi, Image::rgb(size.x * dpi / 300, size.y * dpi / 300, [&](int x, int y) {
                  // Pixels are turned into 1/300 inch before the prints are asked, so the same
                  // prints can be drawn at any resolution.
                  const auto covers = [&](const Print& print) { return print.covers(x * 300 / dpi, y * 300 / dpi); };
                  // A pattern between 3000 and 6999, with green twice as strong, gives the prints
                  // texture and colour instead of one flat tone.
                  const int shade = 3000 + (x * 7 + y * 3) % 4000;
                  return std::ranges::any_of(prints, covers) ? Rgb{shade, 2 * shade, shade} : Rgb{lid, lid, lid};
              }));
}

// Takes the photos as the selection map does.
class PhotoReceiver : public cCollaborator {
public:
    explicit PhotoReceiver(cParamRoot* root) : cCollaborator(root)
    {
        provide({kParamPhotoRect, kParamPhotoSkew, kParamNewPhoto, kParamDeleteAllPhotos});
    }

    // Rectangle and skew arrive one by one and are gathered in m_next until kParamNewPhoto
    // completes the photo. m_next is not cleared afterwards, so a value that is not sent again
    // carries over to the next photo.
    void set(ParamKey key, ParamValue value) override
    {
        if (key == kParamPhotoRect)
            m_next.rect = value.asRecord<Trect>();
        else
            m_next.skew = value.asDouble();
    }

    void changed(ParamKey key) override
    {
        if (key == kParamDeleteAllPhotos)
            photos.clear();
        else
            photos.push_back(m_next);
        // Each event, the deletion included, is answered with these two.
        fire({kParamRecallRecord, kParamStoreRecord});
    }

    std::vector<Trect> rects() const
    {
        std::vector<Trect> result(photos.size());
        std::ranges::transform(photos, result.begin(), &FoundPhoto::rect);
        return result;
    }

    PhotoList photos;

private:
    FoundPhoto m_next;
};

class PageAnalysis : public ::testing::Test {
protected:
    PageAnalysis() { stage.connect(&source); }

    void startPreview(Image image)
    {
        // The picture has to be in the source before the events announce the preview.
        source.image = std::move(image);
        bus.fire({kParamPreview, kParamRunStarted});
    }

    Image preview(Image image)
    {
        startPreview(std::move(image));
        Image passed = runPass(stage, 20);
        bus.fire(kParamRunFinished);
        return passed;
    }

    Trect crop() const { return bus.getParamRect(kParamAutoCropRect); }
    Trect imageRect() const { return bus.getParamRect(kParamAutoCropRect2); }
    double skew() const { return bus.getParamDouble(kParamAutoSkew); }

    // Members are built in this order and destroyed in reverse: the environment is in place before
    // the stage exists and outlasts it, and the bus comes before everything that takes its root.
    PrivateEnvironment environment;
    FakeBus bus{{{kParamAutoCropEnabled, true}, {kParamLidLevel, kLidLevel}, {kParamADFType, 1}}};
    ImageSource source{bus.root(), {}};
    TpageAnalysis stage{bus.root()};
    PhotoReceiver receiver{bus.root()};

    // The second print is tilted, so its box is larger than the rectangle given here; the tests
    // compare with box() for that reason.
    const Print upper{{300, 400, 1500, 2200}}, lower{{1800, 300, 2700, 1500}, -4};
    const Trect whole{0, 0, 3000, 2550};
};

TEST_F(PageAnalysis, FindsAPrintAndItsSkewAndLeavesTheLinesAlone)
{
    const Print tilted{upper.upright, 3};
    const Image scan = bedWith({tilted}, 300);
    bus.put(kParamAutoStraightenEnabled, true);
    EXPECT_TRUE(preview(scan).bytes == scan.bytes);
    EXPECT_THAT(crop(), IsRectNear(tilted.box(), kTolerance));
    EXPECT_THAT(imageRect(), IsRect(whole));
    EXPECT_NEAR(skew(), 3, 0.5);
    EXPECT_THAT(receiver.photos, IsEmpty());

    bus.put(kParamAutoStraightenEnabled, false);
    // No new preview is needed: the switch takes effect when the skew is read.
    EXPECT_EQ(skew(), 0);

    // The same bed in grey, because the finder must also manage with a single channel.
    const Image color = bedWith({upper}, 100);
    preview(at(100, Image::grey(color.width(), color.height(), [&](int x, int y) { return color.at(x, y); })));
    EXPECT_THAT(crop(), IsRectNear(upper.box(), kTolerance));

    preview(bedWith({}));
    EXPECT_THAT(crop(), IsRect(whole));
    // Three pixels square in the analysis: zoning keeps it, hidden as junk.
    preview(bedWith({{{900, 900, 912, 912}}}));
    EXPECT_THAT(crop(), IsRect(whole)) << "a speck of dust is nothing to crop to";
}

TEST_F(PageAnalysis, TheAnalysisModeChoosesAmongSeveralPhotos)
{
    bus.put(kParamMultiPhotoEnabled, true);
    bus.put(kParamAutoDeskewEnabled, true);
    const Image scan = bedWith({upper, lower});
    const auto found = [&](VN_ANALYSIS_MODE mode) {
        bus.setParam(kParamAnalysisMode, mode);
        preview(scan);
        return receiver.rects();
    };
    const auto isUpper = IsRectNear(upper.box(), kTolerance), isLower = IsRectNear(lower.box(), kTolerance);
    EXPECT_THAT(found(VN_ANALYSIS_MODE_SINGLE_REGION), ElementsAre(isUpper));
    // Top and right come from the upper print, left and bottom from the tilted lower one.
    EXPECT_THAT(found(VN_ANALYSIS_MODE_BOUNDING_BOX),
                ElementsAre(IsRectNear(Trect{300, lower.box().m_left, lower.box().m_bottom, 2200}, kTolerance)));
    EXPECT_THAT(found(VN_ANALYSIS_MODE_FULL_SCAN_AREA), ElementsAre(IsRect(whole)));
    ASSERT_THAT(found(VN_ANALYSIS_MODE_MULTIPLE_REGIONS), ElementsAre(isUpper, isLower));
    EXPECT_NEAR(receiver.photos[1].skew, -4, 0.5);

    preview(bedWith({lower}));
    // Only the new photo is there: those of the last preview must have been deleted first.
    EXPECT_THAT(receiver.rects(), ElementsAre(isLower));
    EXPECT_EQ(skew(), 0);
}

TEST_F(PageAnalysis, ADocumentIsBoxedAroundItsPrintWithAMargin)
{
    bus.setParam(kParamAutoCropScanType, 1);
    preview(bedWith({upper, {lower.upright}}));
    // The box spans both prints, with 24 units or 0.08 inch added on each side. The tolerance is a
    // single pixel of the analysis.
    EXPECT_THAT(crop(), IsRectNear(Trect{300 - 24, 300 - 24, 2700 + 24, 2200 + 24}, 4));
}

TEST_F(PageAnalysis, OnlyTheRowsThatCameAreAnalysed)
{
    // At 150 dpi, 900 rows are 1800 units. The print ends at 1500 and is therefore complete,
    // though the scan stops early.
    source.endsAfter = 900;
    preview(bedWith({upper}));
    EXPECT_THAT(crop(), IsRectNear(upper.box(), kTolerance));
    EXPECT_THAT(imageRect(), IsRect({0, 0, 1800, 2550}));

    // One row is only half a pixel of the analysis in height, and still has to give a valid image
    // rectangle.
    source.endsAfter = 1;
    preview(bedWith({upper}));
    EXPECT_THAT(imageRect(), IsRect({0, 0, 2, 2550}));
}

TEST_F(PageAnalysis, AnalysesPreviewsAndOutputsWithoutOneAndNothingElse)
{
    const auto passAfter = [&](cCollaborator::Keys events) {
        bus.fire(events);
        runPass(stage, 50);
        // The crop is read before the run is reported as finished.
        const Trect result = crop();
        bus.fire(kParamRunFinished);
        return result;
    };
    const auto isUpper = IsRectNear(upper.box(), kTolerance);
    source.image = bedWith({upper}, 75);
    // A run that is neither a preview nor an output is not analysed, so the crop stays empty.
    EXPECT_THAT(passAfter({kParamRunStarted}), IsRect({}));
    EXPECT_THAT(passAfter({kParamPublishScanArea}), isUpper);

    // The bed now holds the other print, so the crop tells whether a pass was analysed: as long as
    // it shows the upper print, the earlier result was kept.
    source.image = bedWith({lower}, 75);
    EXPECT_THAT(passAfter({kParamPublishScanArea}), isUpper);
    EXPECT_THAT(passAfter({kParamBrelScanEnabled, kParamRunStarted}), isUpper);
    // Clearing the records discards the old result, and this output is analysed anew.
    EXPECT_THAT(passAfter({kParamPublishScanArea, kParamClearRecords}), IsRectNear(lower.box(), kTolerance));
    EXPECT_THAT(passAfter({kParamZoom, kParamRunStarted}), IsRect({}));

    bus.put(kParamPreviewValid, true);
    // With a valid preview an output does not analyse for itself, and the zoom before has left no
    // crop to fall back on.
    EXPECT_THAT(passAfter({kParamPublishScanArea}), IsRect({}));
    bus.put(kParamAutoCropEnabled, false);
    EXPECT_THAT(passAfter({kParamPreview, kParamRunStarted}), IsRect({}));

    bus.put(kParamAutoPageEnabled, 1);
    // The run ends with a cancellation as its last error, so it must leave no crop behind.
    bus.put(kParamLastError, kUserCancel);
    preview(source.image);
    bus.fire(kParamBrelScanEnabled);
    EXPECT_THAT(crop(), IsRect({}));
}

TEST_F(PageAnalysis, ThePhotoFeederHasItsOwnFinder)
{
    for (const ParamKey key : {kParamADFAvailable, kParamHwLidFlag, kParamMultiPhotoEnabled, kParamAutoDeskewEnabled})
        bus.put(key, true);
    // Replaces the type 1 that the fixture sets for all other tests.
    bus.put(kParamADFType, 0);
    preview(bedWith({{{90, 150, 1090, 900}, 0.8}}, 300, {1300, 2000}));
    EXPECT_THAT(crop(), IsRectNear(Trect{30, 143, 1083, 907}, kTolerance));
    // Checked exactly, apart from the tolerance above: the top always lands at 30, although the
    // print starts lower, and the height is made a multiple of 4.
    EXPECT_EQ(crop().m_top, 30);
    EXPECT_EQ(crop().height() % 4, 0);
    EXPECT_EQ(skew(), 0);
    EXPECT_THAT(receiver.photos, IsEmpty());
}

TEST_F(PageAnalysis, ALargeFormatHolderGivesItsWindows)
{
    bus.put(kParamHWModelString, u"Q102");
    bus.put(kParamBrelScanEnabled, true);
    bus.put(kParamMultiPhotoEnabled, true);
    // A mark at the place that stands for large format on this model, above two windows' worth of
    // stripes. The stripes are four pixels wide, one pixel of the analysis at 75 dpi, so their
    // contrast survives the reduction. The contrast is a parameter so that the frames can be made
    // flat.
    const auto holder = [](int contrast, int width = 1290, int height = 2700) {
        return Image::grey(width, height,
                           [=, dark = linearSample(100), light = linearSample(100 + contrast)](int x, int y) {
                               return holds({1680, 620, 1720, 640}, x, y) ? kMaxSample : x / 4 % 2 ? dark : light;
                           });
    };
    preview(holder(40));
    EXPECT_EQ(bus.getParam(kParamBrelTemplateType), kTemplateLargeFormat);
    EXPECT_THAT(receiver.rects(), ElementsAre(IsRect({60, 60, 1504, 1200}), IsRect({1956, 148, 2620, 1140})));
    preview(holder(0));
    // Without contrast no frame holds a picture, and the whole image is given as the only photo.
    EXPECT_THAT(receiver.rects(), ElementsAre(IsRect({0, 0, 2700, 1290})));
    // An image of 600 pixels ends before the mark, so no template can be recognised.
    preview(holder(40, 600, 600));
    EXPECT_EQ(bus.getParam(kParamBrelTemplateType), kTemplateNone);
}

TEST_F(PageAnalysis, ADarkLidIsNoticedInTheRightMargin)
{
    // The numbers run left, top, right, bottom, unlike those of Trect. The bus gets the address,
    // so the region has to outlive both previews.
    const TbedRegion margin{TbedRegion::kMargin, 2500, 0, 2549, 3000};
    bus.put(kParamHWModelString, u"Q113");
    bus.put(kParamBrelReady, true);
    bus.put(kParamBedRegionCount, 1);
    bus.put(kParamBedRegions, &margin);
    // The limit lies between the two: a margin at 100 keeps the lid level that was set, while at
    // 99 the analysis goes on with 65.
    for (const auto& [lid, level] : {std::pair{100, kLidLevel}, {99, 65}}) {
        preview(at(75, Image::grey(637, 200, [lid = lid](int, int) { return lid << 8; })));
        EXPECT_EQ(bus.getParam(kParamAnalysisLidLevel), level);
    }
}

TEST_F(PageAnalysis, LeavesATraceOnlyWhenAskedTo)
{
    const Image scan = bedWith({{{0, 0, 400, 400}}}, 75, {1500, 900});
    preview(scan);
    EXPECT_THAT(environment.diagnostics.list(), IsEmpty());

    const platform::RegistryKey switches{platform::RegistryRoot::kLocalMachine,
                                         "SOFTWARE\\Almaven\\Pictorum\\AnalysisLog"};
    switches.setNumber("analysis", 1);
    switches.setNumber("bitmaps", 1);
    // The stage was built before the switches were set, so they have to be looked up again for
    // this preview.
    preview(scan);
    // 600 characters are more than one entry holds. It must be cut to 511, without a line end, and
    // not run over.
    AnalysisLogPrintf("%600s", "");
    const std::vector<uint8_t> bytes = readFile(environment.diagnostics / "analysis.log");
    const std::string log(bytes.begin(), bytes.end());
    EXPECT_THAT(log, ::testing::StartsWith("+++TpageAnalysis::postInit\n\r\n"));
    EXPECT_THAT(log, HasSubstr("\tbg histo peak based on user provided lid color: 230 - 250\r\n"));
    EXPECT_THAT(log, ::testing::EndsWith("\r\n" + std::string(511, ' ')));

    cBmpReader bitmap;
    bitmap.open(environment.diagnostics / "autofind.bmp");
    // The bed is 1500 units or five inches wide, which is 375 pixels at 75 dpi.
    ASSERT_EQ(bitmap.width(), 375);
    std::vector<uint8_t> topRow(3 * 375);
    ASSERT_TRUE(bitmap.readRows(topRow, 0, 1));
    // The print fills the top left corner, so a dark first pixel and a lid-coloured last one show
    // that the rows are the right way up and that the levels are 8-bit ones, not linear.
    EXPECT_LT(topRow.front(), 100);
    EXPECT_EQ(topRow.back(), kLidLevel);
}

}  // namespace
}  // namespace dravix::test
