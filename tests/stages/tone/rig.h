// One tone stage behind a source, with short ways to send single colours through it.
#pragma once

#include <gmock/gmock.h>

#include "pipeline/scan_control.h"
#include "support/stage_fixtures.h"

namespace dravix::test {

inline Image flatRgb(int width, int height, const Rgb& color)
{
    return Image::rgb(width, height, [&](int, int) { return color; });
}

inline Image flatGrey(int width, int height, int level)
{
    return Image::grey(width, height, [&](int, int) { return level; });
}

// Answers probes from its image, and negotiates at the moment a scanner would.
class DeviceSource : public ImageSource {
public:
    explicit DeviceSource(cParamRoot* root) : ImageSource(root, {}) {}

    bool probePixel(TpixelSample& sample) override
    {
        sample.take(&image.at(0, sample.y), image.format.m_channels);
        return true;
    }

    std::function<void()> whileOpening;

protected:
    Status postInit() override
    {
        if (whileOpening)
            std::exchange(whileOpening, nullptr)();
        return ImageSource::postInit();
    }
};

template <class Stage>
struct Rig {
    explicit Rig(std::initializer_list<std::pair<ParamKey, ParamValue>> values = {}) : bus(values)
    {
        bus.put(kParamCurrentPage, 1);
        bus.put(kParamCurrentPhoto, 1);
        stage.connect(&source);
    }

    Image run(Image image)
    {
        source.image = std::move(image);
        return runPass(stage);
    }
    Rgb color(const Rgb& in) { return run(flatRgb(1, 1, in)).rgbAt(0, 0); }
    int grey(int in) { return run(flatGrey(1, 1, in)).at(0, 0); }

    Rgb probe(const Rgb& in)
    {
        run(flatRgb(1, 1, in));
        TpixelSample sample;
        EXPECT_TRUE(stage.probePixel(sample));
        return {sample.toned[0], sample.toned[1], sample.toned[2]};
    }

    // The next pass offers the control, and leaves the stage's reply in `answer`.
    void offer(TscanControl& control)
    {
        source.whileOpening = [&] { answer = stage.offerControl(control); };
    }

    void select(const Trect& rect)
    {
        selection = rect;
        bus.put(kParamSelectionRect, &selection);
    }

    void turnToPhoto(int photo)
    {
        bus.fire(kParamStoreRecord);
        bus.put(kParamCurrentPhoto, photo);
        bus.fire(kParamRecallRecord);
    }

    // How often the key has been announced since the last call. The bus must listen to it.
    int timesHeard(ParamKey key) { return static_cast<int>(std::erase(bus.heard, key)); }

    FakeBus bus;
    DeviceSource source{bus.root()};
    Stage stage{bus.root()};
    Offer answer{};
    Trect selection;
};

constexpr ParamValue fixed(double value) { return ParamValue::fromDouble(value); }

}  // namespace dravix::test
