/*
 * Runs images through the mirror and straighten stages and checks the result pixel by pixel or by
 * the slope of an edge. The fixture switches straightening on and sets the run state to output,
 * since a preview run passes images unturned. The angle comes from a parameter, from a found photo
 * or from an extra angle that must be published first. Tests therefore set the angle, publish
 * where needed, and then call turn(), which does one complete pass.
 */
#include <cmath>
#include <numbers>

#include "geometry_rig.h"

namespace dravix::test {
namespace {

class SmallAngle : public GeometryRig {
protected:
    SmallAngle()
    {
        bus.put(kParamAutoStraightenEnabled, true);
        bus.put(kParamRunState, kRunOutput);
    }

    Image turn(const Image& image)
    {
        ImageSource source(bus.root(), image);
        // The mirror comes before the straightening, so a mirrored image reaches the turn leaning
        // the other way.
        return runPass(link({&source, &mirror, &straighten}));
    }

    // White above a line through the middle that a clockwise turn of `degrees` makes level.
    static Image skewedEdge(double degrees)
    {
        const double slope = std::tan(degrees * std::numbers::pi / 180);
        return Image::grey(1000, 200, [&](int x, int y) { return y < 100 - (x - 500) * slope ? 65535 : 0; });
    }

    static int edgeRise(const Image& image)
    {
        const auto edgeAt = [&](int x) {
            int y = 0;
            while (image.at(x, y) > 32767)
                ++y;
            return y;
        };
        // Positive when the edge is higher on the right. Both columns lie three pixels inside the
        // image, and each needs a dark pixel somewhere, because that is what ends the search
        // downwards.
        return edgeAt(3) - edgeAt(image.width() - 4);
    }
};

TEST_F(SmallAngle, CutsAwayWhatTheTurnWouldAdd)
{
    bus.setParamDouble(kParamSkewAngle, 1);
    ImageSource source(bus.root(), Image::blank(kPixelGrey16, 3000, 2000));
    ASSERT_EQ(link({&source, &straighten}).open(), kNoError);
    ASSERT_EQ(straighten.close(), kNoError);
    // The turned image would need a box of 3034 by 2052. What the box gains is taken off instead:
    // 3000 - 34 = 2966 and 2000 - 52 = 1948.
    EXPECT_EQ(straighten.getOutputFormat().m_width, 2966);
    EXPECT_EQ(straighten.getOutputFormat().m_height, 1948);
    EXPECT_TRUE(environment.temporary.list().empty());
}

TEST_F(SmallAngle, TracesEachPixelBackToItsSource)
{
    bus.setParamDouble(kParamSkewAngle, 5);
    // Red holds 600 times the column and green 600 times the line, so a result tells which source
    // position it was read from, fractions included. Blue is constant and must survive
    // interpolation unchanged.
    const Image result = turn(Image::rgb(101, 80, [](int x, int y) { return Rgb{600 * x, 600 * y, 9}; }));
    // The box around the turned image is 108 by 88, so the output is 94 by 72 and turns about its (46, 36).
    ASSERT_EQ(std::pair(result.width(), result.height()), std::pair(94, 72));
    const double cosine = std::cos(std::numbers::pi / 36), sine = std::sin(std::numbers::pi / 36);
    for (const auto& [x, y] : {std::pair{46, 36}, {5, 5}, {88, 7}, {20, 66}}) {
        EXPECT_NEAR(result.at(x, y, 0), 600 * (50 + (x - 46) * cosine + (y - 36) * sine), 1);
        EXPECT_NEAR(result.at(x, y, 1), 600 * (40 + (y - 36) * cosine - (x - 46) * sine), 1);
        EXPECT_EQ(result.at(x, y, 2), 9);
    }
}

TEST_F(SmallAngle, LevelsAFractionOfADegreeWithOrWithoutMirror)
{
    const Image crooked = skewedEdge(0.6);
    // Makes sure that the edge really is crooked: tan 0.6 degrees over 993 columns is a rise of
    // about 10.4 lines.
    ASSERT_GE(edgeRise(crooked), 10);
    bus.setParamDouble(kParamSkewAngle, 0.6);
    EXPECT_NEAR(edgeRise(turn(crooked)), 0, 2);
    bus.setParam(kParamMirror, true);
    EXPECT_NEAR(edgeRise(turn(crooked)), 0, 2);
}

TEST_F(SmallAngle, LevelsAFoundPhotoWithOrWithoutMirror)
{
    bus.put(kParamMultiPhotoEnabled, true);
    preview();
    bus.setParamDouble(kParamPhotoSkew, 0.9);
    bus.fire({kParamNewPhoto, kParamPhotosDone});
    for (bool mirrored : {false, true}) {
        bus.setParam(kParamMirror, mirrored);
        bus.fire(kParamPublishScanArea);
        // The angle found with the photo belongs to the unmirrored page, so its direction must be
        // reversed when the mirror is on.
        EXPECT_NEAR(edgeRise(turn(skewedEdge(0.9))), 0, 2);
    }
}

TEST_F(SmallAngle, TheExtraAngleCountsForOnePublishedRun)
{
    const Image crooked = skewedEdge(2);
    bus.setParamDouble(kParamSkewExtra, 2);
    // Setting the extra angle is not enough. Publishing arms it for one pass, after which the
    // image comes through byte for byte again.
    EXPECT_EQ(turn(crooked).bytes, crooked.bytes);
    bus.fire(kParamPublishScanArea);
    EXPECT_NEAR(edgeRise(turn(crooked)), 0, 2);
    EXPECT_EQ(turn(crooked).bytes, crooked.bytes);
}

TEST_F(SmallAngle, LeavesAloneWhatItCannotOrShouldNotTurn)
{
    bus.setParamDouble(kParamSkewAngle, 6);
    const Image narrow = positions(300, 30), square = positions(40, 40);
    // At 6 degrees the box of a 300 by 30 image is about 61 high. Taking the gain of 31 off 30
    // lines leaves nothing, so the image passes unchanged.
    EXPECT_EQ(turn(narrow).bytes, narrow.bytes);
    bus.setParam(kParamFinalResolution, 1201);
    // 1200 is the highest resolution at which the turn is still done.
    EXPECT_EQ(turn(square).bytes, square.bytes);
    bus.setParam(kParamFinalResolution, 1200);
    EXPECT_NE(turn(square).bytes, square.bytes);
    bus.put(kParamRunState, kRunPreview);
    EXPECT_EQ(turn(square).bytes, square.bytes);
}

TEST_F(SmallAngle, AnglesAreTakenOnlyWhileStraighteningIsOn)
{
    bus.setParamDouble(kParamSkewEnabled, 370);
    // Whole turns are dropped: 370 - 360 = 10.
    EXPECT_EQ(real(kParamSkewAngle), 10);
    bus.put(kParamAutoStraightenEnabled, false);
    bus.setParamDouble(kParamSkewAngle, 3);
    EXPECT_EQ(real(kParamSkewAngle), 10);
    bus.fire(kParamPreview);
    EXPECT_EQ(real(kParamSkewAngle), 0);
}

}  // namespace
}  // namespace dravix::test
