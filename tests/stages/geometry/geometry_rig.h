// The geometry stages on one bus, built in the image model's order, with just enough of a session around them.
#pragma once

#include <gmock/gmock.h>

#include <ostream>

#include "stages/geometry/crop.h"
#include "stages/geometry/geometry.h"
#include "stages/geometry/mirror.h"
#include "stages/geometry/rotate90.h"
#include "stages/geometry/scale_x.h"
#include "stages/geometry/scale_y.h"
#include "stages/geometry/small_angle_rotate.h"
#include "support/private_environment.h"
#include "support/stage_fixtures.h"

namespace dravix {

// Has to be in the namespace of Trect, where GoogleTest finds it by argument-dependent lookup. The
// order printed is that of the braces in the tests: top, left, bottom, right.
inline void PrintTo(const Trect& rect, std::ostream* out)
{
    *out << '(' << rect.m_top << ", " << rect.m_left << ", " << rect.m_bottom << ", " << rect.m_right << ')';
}

namespace test {

// Every pixel tells where it is.
inline Image positions(int width, int height)
{
    // Red is the column and green the row. The constant blue of 40000 tells image pixels from
    // white fill, whose samples are 65535.
    return Image::rgb(width, height, [](int x, int y) { return Rgb{x, y, 40000}; });
}

// A bed of 8.5 by 11 inches and a preview area of 255 by 330 pixels: ten bed units to the pixel.
class GeometryRig : public testing::Test {
protected:
    // Keeps the scan rectangle and its offset in the geometry stage, as the image model does.
    struct ModelBus : FakeBus {
        ParamValue get(ParamKey key) override
        {
            // Hands out the address of the stage's own record, so a reader sees the rectangle as
            // the stage now holds it.
            if (key == kParamScanRect)
                return &geometry->getRect();
            return key == kParamScanOffset ? &geometry->getOffset() : FakeBus::get(key);
        }
        void set(ParamKey key, ParamValue value) override
        {
            if (key == kParamScanRect)
                geometry->setRect(value.asRecord<Trect>());
            else if (key == kParamScanOffset)
                geometry->setOffset(value.asRecord<Tpoint>());
            else
                FakeBus::set(key, value);
        }

        // Null until the rig's constructor body sets it. The scan rectangle and offset must not be
        // read or written through the bus before then.
        Tgeom* geometry = nullptr;
    };

    GeometryRig()
    {
        bus.geometry = &geometry;
        bus.provide({kParamScanRect, kParamScanOffset, kParamScanExtentX, kParamScanExtentY});
        bus.put(kParamPreviewWidth, 85);
        bus.put(kParamPreviewHeight, 110);
        bus.put(kParamCurrentPage, 1);
        bus.put(kParamFinalResolution, 300);
        bus.put(kParamImageType, kImageColor);
        bus.putDouble(kParamXExtent, 8.5);
        bus.putDouble(kParamYExtent, 11);
        allow(255, 330);
    }

    // The bus keeps the address of the member, which is why the rectangle is not a local. Height
    // comes before width because Trect runs top, left, bottom, right.
    void allow(int width, int height)
    {
        allowed = {0, 0, height, width};
        bus.put(kParamAllowedRect, &allowed);
    }

    // Leaves a valid preview with everything on show selected. The draw rectangle is read after
    // the preview has been announced.
    void preview()
    {
        bus.fire(kParamPreview);
        bus.put(kParamPreviewValid, true);
        select(rect(kParamDrawRect));
    }

    // Takes view pixels, as the caller sees the turned or mirrored image; selectionOnBed() gives
    // the same area in bed units.
    void select(const Trect& inView) { bus.setParamRect(kParamSelectionBounds, inView); }
    Trect rect(ParamKey key) const { return bus.getParamRect(key); }
    Trect selectionOnBed() const { return rect(kParamImageOrigin); }
    double real(ParamKey key) const { return bus.getParamDouble(key); }

    bool fires(ParamKey key, const std::function<void()>& action)
    {
        bus.listen(key);
        // Cleared after listening starts, so only what the action itself causes is counted.
        bus.heard.clear();
        action();
        bus.unlisten(key);
        return std::ranges::count(bus.heard, key) > 0;
    }

    // Publishes the selection, and links the stages as for an output run.
    Transform& outputChain(Transform& source)
    {
        // Comes first because the extents read below describe the published area. One inch at 150
        // dpi gives 150 pixels.
        bus.fire(kParamPublishScanArea);
        bus.put(kParamRunState, kRunOutput);
        const int resolution = bus.getParam(kParamFinalResolution);
        geometry.setResolution(resolution);
        geometry.setPixelSize(roundHalfUp(resolution * real(kParamScanExtentX)),
                              roundHalfUp(resolution * real(kParamScanExtentY)));
        // The crop stage stands before the scalers and so cuts at the file's own resolution.
        return link({&source, &geometry, &crop, &scaleX, &scaleY, &mirror, &rotate, &straighten});
    }

    // Returns to idle afterwards, so the caller can go on selecting and turning between two saves.
    // The source is local, so the stages need linking again before another pass.
    Image save(const Image& file)
    {
        ImageSource source(bus.root(), file);
        Image result = runPass(outputChain(source));
        bus.put(kParamRunState, kRunIdle);
        return result;
    }

    // Connects the stages from source to output and returns the last, which is the one to run. The
    // first gets a null input, which clears any earlier connection.
    static Transform& link(std::initializer_list<Transform*> stages)
    {
        Transform* tail = nullptr;
        for (Transform* stage : stages) {
            stage->connect(tail);
            tail = stage;
        }
        return *tail;
    }

    // Declaration order matters: the environment exists before any stage and outlasts them all,
    // and the bus exists before the stages that take its root.
    PrivateEnvironment environment;
    Trect allowed;
    ModelBus bus;
    TgeomMap geometry{bus.root()};
    TscaleX scaleX{bus.root()};
    TscaleY scaleY{bus.root()};
    Tcrop crop{bus.root()};
    Tmirror mirror{bus.root()};
    Trotate90 rotate{bus.root()};
    TsmallAngleRotate straighten{bus.root()};
};

}  // namespace test
}  // namespace dravix
