/*
 * Applies single rectangle operations to small rectangles and compares all four edges, given as
 * top, left, bottom, right. Each operation changes its object in place, so a helper runs it on a
 * copy and returns that. The cases cover scaling, turning within an image and comparison,
 * including empty results and edges at the limit of int.
 */
#include "bus/rect.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

template <class Operation, class... Arguments>
Trect after(Trect rect, Operation operation, Arguments... arguments)
{
    (rect.*operation)(arguments...);
    return rect;
}

TEST(Rect, ShrinksFitsAndScales)
{
    const Trect square{10, 10, 110, 110};
    // Insetting 6 by 5 a side would cross the edges; the result is empty instead of reversed.
    EXPECT_EQ(after({0, 0, 6, 6}, &Trect::inset, 5, 5), (Trect{5, 5, 5, 5}));
    EXPECT_EQ(after({0, 0, 100, 200}, &Trect::fitAspect, square), (Trect{10, 10, 60, 110}));
    EXPECT_EQ(after({0, 0, 200, 100}, &Trect::fitAspect, square), (Trect{10, 10, 110, 60}));
    EXPECT_EQ(after({}, &Trect::fitAspect, square), (Trect{10, 10, 10, 10}));
    EXPECT_EQ(after({0, 0, 20, 40}, &Trect::centreIn, square), (Trect{50, 40, 70, 80}));
    // The corner stays and the size is scaled: a width of 5 becomes 2.5, rounded up to 3.
    EXPECT_EQ(after({1, 1, 5, 6}, &Trect::scale, 0.5), (Trect{1, 1, 3, 4}));
    // Top: (20 - 10) / 100 of 300 is 30; left: (30 - 10) / 100 of 50 is 10.
    EXPECT_EQ(after({}, &Trect::mapBetween, square, Trect{20, 30, 40, 70}, Trect{0, 0, 300, 50}),
              (Trect{30, 10, 90, 30}));
    EXPECT_EQ(after({0, 0, 5, INT32_MAX}, &Trect::offset, 9, 0), (Trect{0, 9, 5, INT32_MAX}));
}

TEST(Rect, FollowsItsImageThroughTurns)
{
    const Trect rect{10, 20, 30, 60}, image{0, 0, 100, 200};
    // The image is 200 wide, so the new top is 200 - 60 and the new bottom 200 - 20.
    EXPECT_EQ(after(rect, &Trect::rotate90In, image, 90, false), (Trect{140, 10, 180, 30}));
    EXPECT_EQ(after(rect, &Trect::rotate90In, image, 180, false), (Trect{70, 140, 90, 180}));
    EXPECT_EQ(after(rect, &Trect::rotate90In, image, 270, false), (Trect{20, 70, 60, 90}));
    EXPECT_EQ(after(rect, &Trect::rotate90In, image, 270, true), (Trect{20, 10, 60, 30}));
    // A rectangle reaching outside the image is left as it is.
    EXPECT_EQ(after({0, -1, 5, 5}, &Trect::mirrorIn, image), (Trect{0, -1, 5, 5}));

    // 40 by 20 about its own centre: 20 cos 10 + 10 sin 10 = 21.4 across, 10 cos 10 + 20 sin 10 = 13.3 up.
    for (double degrees : {10.0, 100.0, -80.0})
        EXPECT_EQ(after({40, 80, 60, 120}, &Trect::rotateAbout, degrees, image), (Trect{37, 79, 63, 121}));
}

TEST(Rect, ComparesEdgesByTheirRelativeDifference)
{
    const Trect rect{100, 0, 200, 200};
    EXPECT_TRUE(rect.nearlyEquals({101, 0, 200, 200}, 0, 0.01));
    // The top differs by 1 percent, and the second tolerance is the one for vertical edges.
    EXPECT_FALSE(rect.nearlyEquals({101, 0, 200, 200}, 1, 0.005));
    EXPECT_FALSE(rect.nearlyEquals({100, -1, 200, 200}, 1, 1));
}

}  // namespace
}  // namespace dravix
