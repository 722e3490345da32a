/*
 * Checks the numbers derived from a selection: its width and height, the output size, the scale
 * between them and the estimated image size. These values depend on each other, so each test sets
 * one through the bus and reads the others, or the selection on the bed, back. The fixture begins
 * with 600 by 300 bed units at 100 percent, which is two inches by one. The last test sends a long
 * random mix of requests and asks only that the scale stays above zero.
 */
#include <random>

#include "geometry_rig.h"

namespace dravix::test {
namespace {

// Comparisons of converted values allow one step of 1e-4 for rounding.
constexpr double kFixedStep = 1e-4;

class Sizing : public GeometryRig {
protected:
    // Two inches by one.
    Sizing()
    {
        preview();
        select({30, 30, 60, 90});
    }
};

TEST_F(Sizing, AnswersInTheCallersUnitsAndOrientation)
{
    bus.setParam(kParamFinalResolution, 600);
    bus.setParamDouble(kParamPercentScale, 150);
    // Inches come last so that setting them once more below changes nothing and must not be
    // announced.
    for (const auto& [units, width] :
         {std::pair{kUnitsCentimeters, 5.08}, {kUnitsPoints, 144}, {kUnitsPixels, 1200}, {kUnitsInches, 2}}) {
        EXPECT_TRUE(fires(kParamOutputHeight, [&, units = units] { bus.setParam(kParamOutputUnits, units); }));
        EXPECT_NEAR(real(kParamSelectionWidth), width, kFixedStep);
        EXPECT_NEAR(real(kParamOutputWidth), width * 1.5, kFixedStep);
    }
    EXPECT_FALSE(fires(kParamOutputHeight, [&] { bus.setParam(kParamOutputUnits, kUnitsInches); }));

    bus.fire(kParamRotateClockwise);
    EXPECT_EQ(real(kParamSelectionWidth), 1);
    bus.setParamDouble(kParamSelectionWidth, 3);
    // After the turn the width seen by the caller runs down the bed, so three inches set the
    // bottom edge to 300 + 900 and leave left and right alone.
    EXPECT_EQ(selectionOnBed(), (Trect{300, 300, 1200, 900}));
}

TEST_F(Sizing, ScaleIsHeldWithinItsLimits)
{
    for (const auto& [asked, held] : {std::pair{5000, 2400}, {5, 10}}) {
        bus.setParamDouble(kParamPercentScale, asked);
        EXPECT_NEAR(real(kParamPercentScale), held, kFixedStep);
    }
    select({0, 0, 50, 10});
    bus.setParamDouble(kParamPercentScale, 10);
    // The selection is 100 units wide, a third of an inch. The output may not become narrower than
    // a tenth of an inch, or 30 units, so the scale stops at 30 percent and not at the general
    // limit of 10.
    EXPECT_NEAR(real(kParamPercentScale), 30, kFixedStep);
}

TEST_F(Sizing, SelectionWidthStaysOnTheBedAndAboveItsMinimum)
{
    bus.setParamDouble(kParamSelectionWidth, 8);
    // Eight inches are 2400 units, which from 300 would end at 2700. The selection keeps its width
    // and moves left to 150 instead.
    EXPECT_EQ(selectionOnBed(), (Trect{300, 150, 600, 2550}));
    bus.setParamDouble(kParamSelectionWidth, 0.01);
    EXPECT_EQ(selectionOnBed().width(), 30);
    bus.setParam(kParamFinalResolution, 12);
    bus.setParamDouble(kParamSelectionWidth, 0.01);
    // 63 * 12 / 300 = 2.52 rounds to three pixels, whereas 62 units give 2.48 and only two.
    EXPECT_EQ(selectionOnBed().width(), 63);  // the first to round to three pixels
}

TEST_F(Sizing, OutputSizeSetsTheScale)
{
    bus.setParamDouble(kParamOutputHeight, 4);
    EXPECT_EQ(real(kParamPercentScale), 400);
    EXPECT_EQ(real(kParamOutputWidth), 8);
    bus.fire(kParamPublishScanArea);
    EXPECT_EQ(rect(kParamScanRect), (Trect{300, 300, 600, 900}));
    // The scale changes the extent that is published but not the area scanned: two inches at 400
    // percent make eight.
    EXPECT_EQ(real(kParamScanExtentX), 8);
}

TEST_F(Sizing, EstimatesTheImageSizeAndSaturates)
{
    bus.setParamDouble(kParamPercentScale, 500);  // 3000 by 1500 pixels
    // Colour takes three bytes a pixel, 3000 * 1500 * 3 = 13.5 million, and is reported in units
    // of 1 << 20 bytes. A bitmap below takes an eighth of a byte.
    EXPECT_NEAR(real(kParamImageSizePart2), 13.5e6 / (1 << 20), kFixedStep);
    bus.setParam(kParamImageType, kImageBitmap);
    EXPECT_NEAR(real(kParamImageSizePart2), 562500.0 / (1 << 20), kFixedStep);
    EXPECT_EQ(real(kParamScaleFactorX), 3000);
    EXPECT_FALSE(bus.getParamBool(kParamScaleFactor1));

    bus.setParam(kParamFinalResolution, 999999);
    // Ten inches at this resolution are nearly ten million pixels across, too many for 32 bits in
    // steps of kFixedStep, so the values stop at the maximum instead of wrapping round.
    EXPECT_EQ(bus.getParam(kParamImageSizePart2), INT32_MAX);
    EXPECT_EQ(bus.getParam(kParamScaleFactorX), INT32_MAX);
    EXPECT_TRUE(bus.getParamBool(kParamScaleFactor1));
}

TEST_F(Sizing, StraighteningShrinksTheSizesReported)
{
    bus.setParamPoint(kParamCachedValue3, {1000, 1000});
    bus.setParamPoint(kParamCachedValue4, {250, 0});
    EXPECT_EQ(real(kParamSelectionWidth), 2);
    bus.put(kParamAutoDeskewEnabled, true);
    // The two points say that 250 of 1000 are lost across, so two inches count as 1.5. Setting the
    // width works backwards: 3 / 0.75 = 4 inches, or 1200 units.
    EXPECT_EQ(real(kParamSelectionWidth), 1.5);
    bus.setParamDouble(kParamSelectionWidth, 3);
    EXPECT_EQ(selectionOnBed().width(), 1200);
}

TEST_F(Sizing, LockedOutputKeepsItsSizeAndShape)
{
    // The output stays two inches by one, so a larger selection must lower the scale and keep the
    // shape of two to one.
    bus.setParam(kParamSelectionAspectLock, 2);
    // The cases run in order and each starts from the selection left by the one before. That is
    // why the first two offer the same rectangle with different results: first the right edge has
    // moved, then the bottom edge, which had followed to 90, is back at 60. In the last case 600
    // units of height would need a width of 1200, but only 900 lie left of the fixed right edge,
    // so the height falls to 450.
    const struct {
        const char* drag;
        Trect inView, onBed;
        double percent;
    } cases[] = {
        {"right edge", {30, 30, 60, 150}, {300, 300, 900, 1500}, 50},
        {"bottom edge", {30, 30, 60, 150}, {300, 300, 600, 900}, 100},
        {"right edge off the bed", {30, 30, 60, 300}, {300, 300, 1425, 2550}, 600 / 22.5},
        {"back", {30, 30, 60, 90}, {300, 300, 600, 900}, 100},
        {"bottom left, off the bed", {30, 29, 90, 90}, {300, 0, 750, 900}, 600 / 9.0},
    };
    for (const auto& [drag, inView, onBed, percent] : cases) {
        SCOPED_TRACE(drag);
        select(inView);
        EXPECT_EQ(selectionOnBed(), onBed);
        EXPECT_NEAR(real(kParamPercentScale), percent, kFixedStep);
        EXPECT_EQ(std::pair(real(kParamOutputWidth), real(kParamOutputHeight)), std::pair(2.0, 1.0));
    }
}

TEST(SelectionWithoutBed, KeepsItsScale)
{
    FakeBus bus;
    TselMap map(bus.root());
    // With no bed there is no selection to divide by, so neither width may disturb the scale.
    for (double inches : {0.0, 2.0}) {
        bus.setParamDouble(kParamOutputWidth, inches);
        EXPECT_EQ(bus.getParamDouble(kParamPercentScale), 100);
    }
}

// Under the sanitizers this also shows that no arithmetic overflows.
TEST_F(Sizing, SurvivesAnyOrderOfAbsurdRequests)
{
    constexpr std::array kValues{0, 1, 2, 4, -1, 40, 300, 65536, 1 << 22, INT32_MAX, INT32_MIN};
    constexpr std::array kNumbers{kParamSelectionWidth, kParamSelectionHeight, kParamOutputWidth, kParamOutputHeight,
                                  kParamPercentScale,   kParamOutputUnits,     kParamWidthLock,   kParamScaleLock,
                                  kParamCurrentPhoto,   kParamMirror,          kParamSkewExtra};
    constexpr std::array kRects{kParamSelectionBounds, kParamSelectionRect, kParamScannerSelectionRect,
                                kParamAddPhotoRect};
    constexpr std::array kSwitches{kParamAutoCropEnabled, kParamAutoStraightenEnabled, kParamMultiPhotoEnabled,
                                   kParamCacheSpoolAsk, kParamLockScannerSelectionRect};
    constexpr std::array kEvents{
        kParamZoom,         kParamUnzoom,       kParamPreview,           kParamRotateClockwise, kParamPublishScanArea,
        kParamRecallRecord, kParamClearRecords, kParamDeleteCurrentPhoto};
    // The generator keeps its default seed, so its sequence is the same in each run and a failing
    // step can be reached again.
    std::mt19937 random;
    const auto any = [&](const auto& choices) { return choices[random() % choices.size()]; };
    bus.put(kParamHWOpticalResolution, 300);
    for (int step = 0; step < 20000; ++step) {
        switch (random() % 5) {
        case 0: bus.setParam(any(kNumbers), any(kValues)); break;
        case 1: bus.setParamRect(any(kRects), {any(kValues), any(kValues), any(kValues), any(kValues)}); break;
        case 2: bus.put(any(kSwitches), random() % 2); break;
        case 3: allow(any(kValues), any(kValues)); break;
        default: bus.fire(any(kEvents));
        }
        // The value is not compared; reading it after each request makes the conversion to view
        // pixels run on whatever state has come about.
        rect(kParamSelectionBounds);
        ASSERT_GT(real(kParamPercentScale), 0) << step;
    }
}

}  // namespace
}  // namespace dravix::test
