/*
 * Drives the geometry stage through the bus and checks where the preview, the selection and the
 * scan area end up. Rectangles are written top, left, bottom, right. A selection is seen in two
 * scales, as pixels of the draw rectangle and as units of the bed, which is 3300 units high and
 * 2550 wide here. Tests that call preview() with no other allow() start from ten units to the
 * pixel. allow() gives the width and height for the next fit, so it must precede the event that
 * does the fitting.
 */
#include "geometry_rig.h"

namespace dravix::test {
namespace {

using PreviewArea = GeometryRig;

TEST_F(PreviewArea, IsATenthOfTheBedUntilAPreviewFitsItToTheCaller)
{
    allow(800, 600);
    bus.fire(kParamSelectionReset);
    EXPECT_EQ(rect(kParamDrawRect), (Trect{0, 0, 330, 255}));

    allow(800, 600);
    // Height is the tighter limit here: 600 * 2550 / 3300 = 463.6, so the 600 lines get a width of
    // 464.
    EXPECT_TRUE(fires(kParamUnzoomed, [&] { preview(); }));
    EXPECT_EQ(rect(kParamDrawRect), (Trect{0, 0, 600, 464}));
    EXPECT_EQ(bus.getParam(kParamPreviewWidth), 464);
    EXPECT_EQ(selectionOnBed(), (Trect{0, 0, 3300, 2550}));

    bus.putDouble(kParamXExtent, 0);
    bus.putDouble(kParamYExtent, 0);
    bus.fire(kParamPreview);
    // Without extents the scan falls back to a length of 3510 units instead of 3300, while the
    // width stays 2550.
    EXPECT_EQ(rect(kParamScanRect), (Trect{0, 0, 3510, 2550}));
}

TEST_F(PreviewArea, SelectionStaysOnTheBedWhenThePreviewChangesSize)
{
    preview();
    select({30, 30, 60, 90});
    bus.setParam(kParamPreviewWidth, 510);
    bus.setParam(kParamPreviewHeight, 110);
    // The width doubles and the height shrinks to a third, so 30 to 90 across becomes 60 to 180
    // and 30 to 60 down becomes 10 to 20.
    EXPECT_EQ(rect(kParamSelectionBounds), (Trect{10, 60, 20, 180}));
    EXPECT_EQ(selectionOnBed(), (Trect{300, 300, 600, 900}));
}

TEST_F(PreviewArea, FollowsAPageThatEndedEarly)
{
    preview();
    bus.put(kParamCacheWidth, 2550);
    bus.put(kParamCacheHeight, 2000);
    bus.set(kParamPreviewHeight, 200);
    bus.fire(kParamPreviewSizeChanged);
    EXPECT_EQ(rect(kParamDrawRect), (Trect{0, 0, 200, 255}));
    EXPECT_EQ(selectionOnBed(), (Trect{0, 0, 2000, 2550}));
}

// The preview is refitted once the scanned size is known; until then its pixels stand for the shorter bed.
TEST_F(PreviewArea, ABedFoundShortWhilePreviewingKeepsThePreviewsPixels)
{
    preview();
    bus.put(kParamPreviewMode, true);
    bus.setParamDouble(kParamYExtent, 5.5);
    EXPECT_EQ(rect(kParamDrawRect), (Trect{0, 0, 330, 255}));
    EXPECT_EQ(rect(kParamScanRect), (Trect{0, 0, 1650, 2550}));
    select({66, 0, 132, 255});
    EXPECT_EQ(selectionOnBed(), (Trect{330, 0, 660, 2550}));
}

TEST_F(PreviewArea, AFedPageIsTakenWholeEvenWhenTurned)
{
    bus.put(kParamADFEnabled, true);
    bus.fire({kParamRotateSet90, kParamClearRecords});
    EXPECT_EQ(rect(kParamScanRect), (Trect{0, 0, 3300, 2550}));
}

TEST_F(PreviewArea, ScannerSelectionIsClippedTurnedAndRefusedDuringOutput)
{
    preview();
    bus.fire(kParamRotateClockwise);
    bus.setParam(kParamSelectionIsAuto, true);
    bus.setParamRect(kParamScannerSelectionRect, {300, 600, 1500, 9000});
    // The rectangle comes in bed units and stays unturned although the view is rotated; only its
    // right edge, 9000, is cut to the bed's 2550.
    EXPECT_EQ(selectionOnBed(), (Trect{300, 600, 1500, 2550}));

    bus.put(kParamRunState, kRunOutput);
    bus.setParamRect(kParamScannerSelectionRect, {0, 0, 100, 100});
    EXPECT_EQ(selectionOnBed(), (Trect{300, 600, 1500, 2550}));

    bus.put(kParamRunState, kRunIdle);
    bus.put(kParamLockScannerSelectionRect, true);
    bus.setParamRect(kParamScannerSelectionRect, {1, 2, 103, 104});
    EXPECT_EQ(selectionOnBed(), (Trect{1, 2, 103, 104}));
}

TEST_F(PreviewArea, StraightenedSelectionIsScannedWithItsCorners)
{
    preview();
    bus.put(kParamAutoStraightenEnabled, true);
    bus.setParamDouble(kParamSkewExtra, 10);
    bus.fire(kParamPublishScanArea);
    // Turning the whole bed would push its corners outside, so the scan area is held to the bed.
    EXPECT_EQ(rect(kParamScanRect), (Trect{0, 0, 3300, 2550}));

    // Centred on the bed: 525 cos 10 + 450 sin 10 = 595 to each side, 450 cos 10 + 525 sin 10 = 534 up and down.
    select({120, 75, 210, 180});
    bus.fire(kParamPublishScanArea);
    EXPECT_EQ(rect(kParamScanRect), (Trect{1650 - 534, 1275 - 595, 1650 + 534, 1275 + 595}));
}

class Zoom : public GeometryRig {
protected:
    static constexpr Trect kOneInch{600, 300, 900, 600};
    // 80 units are added on each side of the inch, which makes a square of 460 units.
    static constexpr Trect kWithMargin{520, 220, 980, 680};

    Zoom()
    {
        preview();
        select({60, 30, 90, 60});
        allow(600, 600);
    }
};

TEST_F(Zoom, FillsTheCallersAreaAndComesBack)
{
    EXPECT_TRUE(fires(kParamZoomed, [&] { bus.fire(kParamZoom); }));
    EXPECT_EQ(rect(kParamScanRect), kWithMargin);
    EXPECT_EQ(rect(kParamDrawRect), (Trect{0, 0, 600, 600}));
    // At 600 / 460 pixels to the unit the margin ends at 104.3 and the inch at 495.7; the top edge
    // is expected at 105 but the left one at 104.
    EXPECT_EQ(rect(kParamSelectionBounds), (Trect{105, 104, 496, 496}));

    allow(255, 330);
    bus.fire(kParamUnzoom);
    EXPECT_EQ(rect(kParamScanRect), (Trect{0, 0, 3300, 2550}));
    EXPECT_EQ(rect(kParamSelectionBounds), (Trect{60, 30, 90, 60}));
    EXPECT_EQ(selectionOnBed(), kOneInch);
}

TEST_F(Zoom, StopsAtTheOpticalResolution)
{
    bus.put(kParamHWOpticalResolution, 300);
    EXPECT_TRUE(fires(kParamZoomDone, [&] { bus.fire(kParamZoom); }));
    // At 300 to the inch a bed unit is one pixel, so the picture stops at 460 although 600 would
    // be allowed.
    EXPECT_EQ(rect(kParamDrawRect), (Trect{0, 0, 460, 460}));
    EXPECT_EQ(rect(kParamSelectionBounds), (Trect{80, 80, 380, 380}));

    select({100, 100, 200, 200});
    bus.fire(kParamZoom);
    EXPECT_EQ(rect(kParamScanRect), kWithMargin);
    // View pixels now count from the corner of the zoomed area: 520 + 100 down and 220 + 100
    // across.
    EXPECT_EQ(selectionOnBed(), (Trect{620, 320, 720, 420}));
}

TEST_F(Zoom, IgnoresWhatMakesNoSense)
{
    EXPECT_FALSE(fires(kParamUnzoomed, [&] { bus.fire(kParamUnzoom); }));
    allow(0, 0);
    // With no room to draw in, the zoom is refused and both the selection and the flag stay as
    // they were.
    EXPECT_FALSE(fires(kParamZoomed, [&] { bus.fire(kParamZoom); }));
    EXPECT_EQ(rect(kParamSelectionBounds), (Trect{60, 30, 90, 60}));
    EXPECT_FALSE(bus.getParamBool(kParamZoomedFlag));
}

TEST_F(Zoom, CountsFromTheAutomaticCropAndReturnsToIt)
{
    const Trect found{1000, 500, 2650, 1775};  // five bed units to the pixel
    bus.put(kParamAutoCropEnabled, true);
    bus.put(kParamAutoCropRect, &found);
    bus.setParamPoint(kParamScanOffset, {500, 1000});
    select({20, 20, 80, 80});
    bus.fire(kParamZoom);
    // The crop is 1650 by 1275 units on 330 by 255 pixels, so pixel 20 lies 100 units past the
    // crop's corner at 1000, 500.
    EXPECT_EQ(selectionOnBed(), (Trect{1100, 600, 1400, 900}));

    bus.setParamPoint(kParamScanOffset, {});
    bus.put(kParamCacheSpoolAsk, true);
    allow(255, 330);
    bus.fire(kParamUnzoom);
    EXPECT_EQ(rect(kParamSelectionBounds), (Trect{20, 20, 80, 80}));
    // The offset was cleared while zoomed, so finding it again shows that unzooming restores the
    // value kept from before the zoom.
    EXPECT_EQ(bus.getParamPoint(kParamScanOffset), (Tpoint{500, 1000}));
}

}  // namespace
}  // namespace dravix::test
