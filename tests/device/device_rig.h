// A scanner model on the simulated scanner, with the decompressor behind it and a stage that bargains as the software
// stages do.
#pragma once

#include <gmock/gmock.h>

#include "device/discovery.h"
#include "device/uncompress.h"
#include "simulated/scanner.h"
#include "support/private_environment.h"
#include "support/stage_fixtures.h"

namespace dravix::test {

// Asks for a rectangle, at 300 dpi unless told its pixels, and lets a test answer the other offers.
struct Bargainer : TransformSW {
    using TransformSW::TransformSW;

    Offer offerControl(TscanControl& control) override
    {
        auto* geometry = dynamic_cast<TgeomControl*>(&control);
        if (!geometry)
            return onControl(control);
        offeredGeometry = *geometry;
        geometry->m_x.origin = area.m_left;
        geometry->m_y.origin = area.m_top;
        geometry->m_x.extent = area.width();
        geometry->m_y.extent = area.height();
        geometry->m_x.pixels = pixels.x > 0 ? pixels.x : area.width();
        geometry->m_y.pixels = pixels.y > 0 ? pixels.y : area.height();
        return getParamBool(kParamPreviewMode) ? Offer::kStop : Offer::kPassOn;
    }

    Offer offerCompression(TcompressionControl& control) override
    {
        onCompression(control);
        return Offer::kPassOn;
    }

    Trect area;
    Tpoint pixels{};  // asked for over the area; none means one a bed unit
    TgeomControl offeredGeometry;
    std::function<Offer(TscanControl&)> onControl = [](TscanControl&) { return Offer::kPassOn; };
    std::function<void(TcompressionControl&)> onCompression = [](TcompressionControl&) {};
};

class DeviceTest : public testing::Test {
protected:
    static constexpr int kWidth = 256, kHeight = 20;

    // Red runs through every level; green and blue tell the channels and the lines apart.
    static Rgb lightAt(int x, int y) { return {x * 257, 65535 - x * 200, y * 3001}; }

    DeviceTest()
    {
        simulated::writeMapFile(environment.module.path());
        scanner->bed =
            simulated::Scene::of({kWidth, kHeight, kBedUnitsPerInch, [](int x, int y) {
                                      const auto [red, green, blue] = lightAt(x, y);
                                      return simulated::Pixel{uint16_t(red), uint16_t(green), uint16_t(blue)};
                                  }});
        firstFilter.connect(&expander);
        bargainer.connect(&firstFilter);
        bargainer.area = {0, 0, kHeight, kWidth};
    }

    void TearDown() override
    {
        source.reset();
        EXPECT_EQ(scanner.device().references, 0);
    }

    Status tryConnect(std::u16string_view name = {})
    {
        source.reset();
        Status status = kBadThingError;
        source = TscanSrc(bus.root()).open(status, name);
        EXPECT_EQ(source != nullptr, status == kNoError);
        expander.connect(source.get());
        return status;
    }

    // With a driver of this version, and an empty log.
    void connect(int version = simulated::kNewestVersion)
    {
        scanner->version = version;
        ASSERT_EQ(tryConnect(), kNoError);
        script.clearLog();
    }

    Image scan() { return runPass(bargainer); }

    Status tryScan()
    {
        Image ignored;
        return tryPass(bargainer, ignored);
    }

    // The largest difference between a colour scan and the light on the bed.
    static int worstError(const Image& image)
    {
        int worst = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (int channel = 0; channel < 3; ++channel)
                    worst = std::max(worst, std::abs(image.at(x, y, channel) - lightAt(x, y)[channel]));
            }
        }
        return worst;
    }

    std::vector<int64_t> lastArguments(std::string_view call) const
    {
        const std::vector<simulated::Call> calls = script.callsOf(call);
        return calls.empty() ? std::vector<int64_t>{} : calls.back().arguments;
    }

    PrivateEnvironment environment;
    simulated::Scanner scanner;
    simulated::Script& script = scanner.script();
    FakeBus bus{{{kParamBrelScanEnabled, false}, {kParamPhotoNegativeEnabled, false}, {kParamCancel, false}}};
    std::unique_ptr<Tsource> source;
    TunCompress expander{bus.root()};
    TransformSW firstFilter{bus.root()};
    Bargainer bargainer{bus.root()};
};

}  // namespace dravix::test
