/*
 * Checks the list of photos on a page: each has its own selection, scale and orientation, which
 * are stored when the caller leaves it and recalled on return. Photos are added either as
 * rectangles in the view or as found rectangles on the bed. A preview is made first, so that ten
 * bed units to the pixel link the two. The helpers send the keys in the order the stage needs:
 * store before choosing another photo, delete before choosing what is left.
 */
#include "geometry_rig.h"

namespace dravix::test {
namespace {

class Photos : public GeometryRig {
protected:
    static constexpr std::array<Trect, 3> kPhotos{{{10, 10, 50, 70}, {100, 20, 180, 60}, {200, 100, 240, 220}}};

    Photos()
    {
        bus.put(kParamMultiPhotoEnabled, true);
        preview();
    }

    void handOverFoundPhotos()
    {
        // Clears the list first, so the found photos are numbered from 1.
        bus.fire(kParamDeleteAllPhotos);
        for (const auto& [top, left, bottom, right] : kPhotos) {
            // Found rectangles arrive in bed units, ten times the view coordinates of kPhotos.
            bus.setParamRect(kParamPhotoRect, {top * 10, left * 10, bottom * 10, right * 10});
            bus.fire(kParamNewPhoto);
        }
        bus.fire(kParamPhotosDone);
    }

    void turnTo(int photo)
    {
        // Has to come before the number changes, or the settings would not be kept for the photo
        // being left.
        bus.fire(kParamStoreRecord);
        bus.setParam(kParamCurrentPhoto, photo);
    }

    void deleteCurrent()
    {
        bus.fire(kParamDeleteCurrentPhoto);
        // Deleting has already moved the number. Writing that number back brings up the photo it
        // now stands for, and nothing is stored for the deleted one.
        bus.setParam(kParamCurrentPhoto, current());
    }

    int current() const { return bus.getParam(kParamCurrentPhoto); }
    int count() const { return bus.getParam(kParamNumberOfPhotos); }
};

TEST_F(Photos, EachKeepsItsRectangleScaleAndOrientation)
{
    bus.setParamRect(kParamAddPhotoRect, kPhotos[0]);
    bus.setParamRect(kParamAddPhotoRect, kPhotos[1]);
    EXPECT_EQ(std::pair(current(), count()), std::pair(2, 2));
    bus.fire(kParamRotateSet180);
    bus.setParam(kParamMirror, true);
    bus.setParamDouble(kParamPercentScale, 200);

    const auto state = [&] {
        return std::tuple(selectionOnBed(), bus.getParam(kParamRotateTo90), bus.getParam(kParamMirror),
                          real(kParamPercentScale));
    };
    turnTo(1);
    EXPECT_EQ(state(), std::tuple(Trect{100, 100, 500, 700}, 0, 0, 100));
    turnTo(2);
    EXPECT_EQ(state(), std::tuple(Trect{1000, 200, 1800, 600}, 180, 1, 200));

    // While busy, a change of photo brings its rectangle and scale, but rotation and mirroring
    // stay as they were.
    bus.put(kParamIsBusy, true);
    turnTo(1);
    EXPECT_EQ(state(), std::tuple(Trect{100, 100, 500, 700}, 180, 1, 100));
}

TEST_F(Photos, AnAddedRectangleIsAlwaysInTheCallersView)
{
    bus.fire(kParamRotateSet90);
    bus.setParamRect(kParamAddPhotoRect, kPhotos[0]);
    turnTo(1);
    // The view is turned by 90 degrees, and the rectangle still reads back exactly as it was
    // given.
    bus.setParamRect(kParamAddPhotoRect, kPhotos[1]);
    EXPECT_EQ(rect(kParamSelectionBounds), kPhotos[1]);
}

TEST_F(Photos, FoundPhotosAreListedAndTheFirstIsShown)
{
    handOverFoundPhotos();
    EXPECT_EQ(std::pair(current(), count()), std::pair(1, 3));
    EXPECT_EQ(rect(kParamSelectionBounds), kPhotos[0]);
    // The order matters: 0 and 4 are out of range and leave the index at 2, chosen just before
    // them.
    for (const auto& [index, answered] : {std::pair{3, 2}, {2, 1}, {0, 1}, {4, 1}}) {
        bus.setParam(kParamPhotoIndex, index);
        EXPECT_EQ(rect(kParamIndexedPhotoRect), kPhotos[answered]);
    }
    // The count is that of the current page, and page 2 has no photos.
    bus.put(kParamCurrentPage, 2);
    EXPECT_EQ(count(), 0);
}

TEST_F(Photos, DeletingMovesToThePhotoBefore)
{
    handOverFoundPhotos();
    turnTo(3);
    deleteCurrent();
    EXPECT_EQ(std::pair(current(), count()), std::pair(2, 2));
    turnTo(1);
    deleteCurrent();
    // No photo comes before the first, so the number stays at 1 and now stands for what was photo
    // 2.
    EXPECT_EQ(std::pair(current(), count()), std::pair(1, 1));
    EXPECT_EQ(rect(kParamSelectionBounds), kPhotos[1]);
}

TEST_F(Photos, OnlyTheNextNumberCanBeChosenBeyondTheLast)
{
    handOverFoundPhotos();
    turnTo(INT32_MAX);
    EXPECT_EQ(current(), 1);
    // With three photos, number 4 is the next one and may be chosen. Going back to 1 stores its
    // record, and the count becomes 4.
    turnTo(4);
    turnTo(1);
    EXPECT_EQ(count(), 4);
}

// The page is still on show at ten bed units to the pixel.
TEST_F(Photos, APageWithoutPhotosIsSelectedFromAtThePreviewsScale)
{
    handOverFoundPhotos();
    bus.put(kParamCurrentPage, 2);
    bus.fire(kParamRecallRecord);
    select({30, 30, 60, 90});
    EXPECT_EQ(selectionOnBed(), (Trect{300, 300, 600, 900}));
}

TEST_F(Photos, AutomaticsAreSuspendedForAPhotoTheCallerHasWorkedOn)
{
    bus.put(kParamAutoExposureEnabled, true);
    handOverFoundPhotos();
    const auto automatic = [&] { return bus.getParamBool(kParamAutoExposureEnabled); };
    // Photo 2 is shown for the first time, so automatic exposure stays on. Photo 1 was shown and
    // stored before, so it is off there on return.
    turnTo(2);
    EXPECT_TRUE(automatic());
    turnTo(1);
    EXPECT_FALSE(automatic());
    turnTo(3);
    EXPECT_TRUE(automatic());
    turnTo(1);
    // The new photo becomes the current one, and automatic exposure is on again although photo 1
    // had it suspended.
    bus.setParamRect(kParamAddPhotoRect, {250, 10, 300, 60});
    EXPECT_TRUE(automatic());
}

}  // namespace
}  // namespace dravix::test
