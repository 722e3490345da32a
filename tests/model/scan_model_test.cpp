/*
 * Tests the scan controller with the hooks of its base class reduced to almost nothing, so that
 * what is observed comes from the controller itself. One model records the data types that its
 * source is told as the image type changes. Another adds a stage with enormous lines at the tail,
 * which makes the preview fail when it needs room for a band.
 */
#include "model/scan_model.h"

#include <gmock/gmock.h>

#include "model/roster.h"
#include "support/stage_fixtures.h"

namespace dravix {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

// Notes the data types that it is told.
class TypedSource : public ImageSource {
public:
    explicit TypedSource(cParamRoot* root) : ImageSource(root, Image::grey(4, 4, [](int, int) { return 0; })) {}
    void setDataType(PixelType type) override { told.push_back(type); }

    std::vector<PixelType> told;
};

// The scan controller alone, with nothing between its head and its tail.
class BareModel : public TimageModel {
public:
    explicit BareModel(cParamRoot* root) : TimageModel(root) {}

    // Not owned: the controller gets the source from the hook below, and this stays null until
    // that hook has run.
    TypedSource* source = nullptr;

private:
    std::unique_ptr<Tsource> createSource() override
    {
        auto made = std::make_unique<TypedSource>(m_root);
        source = made.get();
        return made;
    }
    // Handing the tail back unchanged leaves the chain without any stage of its own here.
    Transform* addToneStages(Transform* tail) override { return tail; }
    Transform* addDisplayTail(Transform* tail) override { return tail; }
    bool samplePixel(TpixelSample&) override { return false; }
    void onScanBegin() override {}
    void onScanEnd() override {}
    void beginOutput() override {}
    void endOutput() override {}
};

// Announces lines too long for any band of the preview.
class OverlongLines : public TransformSW {
public:
    using TransformSW::TransformSW;

protected:
    // A grey line of this width takes 1.5 billion bytes. One still fits a signed 32-bit count, but
    // two already exceed it.
    Status postInit() override
    {
        m_outFormat.setType(kPixelGrey8);
        m_outFormat.setWidth(1'500'000'000);
        return kNoError;
    }
};

class OverlongModel : public BareModel {
public:
    using BareModel::BareModel;

private:
    // The stage goes behind everything else, so its width is the one that the preview meets at the
    // end of the chain.
    Transform* addDisplayTail(Transform* tail) override { return link(tail, &overlong); }

    OverlongLines overlong{m_root};
};

TEST(ScanModel, TheSourceIsToldTheDataTypeOnlyWhenTheImageTypeChanges)
{
    FakeBus bus{{{kParamLastError, 0}}};
    BareModel model(bus.root());
    bus.put(kParamImageType, kImageBitmap);
    bus.fire(kParamStartup);
    ASSERT_NE(model.source, nullptr);
    EXPECT_THAT(model.source->told, IsEmpty());

    const ImageKind types[] = {kImageHalftone, kImageGrey, kImageColor, kImagePalette, kImageBitmap, ImageKind(7)};
    for (ImageKind type : types)
        bus.put(kParamImageType, type);
    // Six types are set but five are told. Colour and palette each report RGB although the data
    // type stays the same, and the value 7, which is none of the known types, reports nothing.
    EXPECT_THAT(model.source->told, ElementsAre(kPixelHalftone, kPixelGrey8, kPixelRgb8, kPixelRgb8, kPixelBilevel));
}

// The run's close tells the progress, and so does the close that the posted error asks for; the failed band itself
// adds nothing.
TEST(ScanModel, APreviewWithoutRoomForABandEndsWithAMemoryError)
{
    FakeBus bus{{{kParamLastError, 0}, {kParamCancel, 0}}};
    OverlongModel model(bus.root());
    bus.listen({kParamPercentDone, kParamLastError});
    bus.fire({kParamStartup, kParamAnalysisRectDirty, kParamPreview});
    bus.fire(kParamIdleTick);
    // The first tick leaves the run going; the failure belongs to the second, and the list is
    // emptied between them to hold only its notices.
    ASSERT_TRUE(bus.getParamBool(kParamIsBusy));

    bus.heard.clear();
    bus.fire(kParamIdleTick);
    EXPECT_FALSE(bus.getParamBool(kParamIsBusy));
    EXPECT_EQ(bus.getParam(kParamLastError), kMemoryError);
    std::erase_if(bus.heard, [](ParamKey key) { return key != kParamPercentDone && key != kParamLastError; });
    EXPECT_THAT(bus.heard, ElementsAre(kParamPercentDone, kParamLastError, kParamPercentDone));
}

}  // namespace
}  // namespace dravix
