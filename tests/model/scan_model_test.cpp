#include "model/scan_model.h"

#include <gmock/gmock.h>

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

    TypedSource* source = nullptr;

private:
    std::unique_ptr<Tsource> createSource() override
    {
        auto made = std::make_unique<TypedSource>(m_root);
        source = made.get();
        return made;
    }
    Transform* addToneStages(Transform* tail) override { return tail; }
    Transform* addDisplayTail(Transform* tail) override { return tail; }
    bool samplePixel(TpixelSample&) override { return false; }
    void onScanBegin() override {}
    void onScanEnd() override {}
    void beginOutput() override {}
    void endOutput() override {}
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
    EXPECT_THAT(model.source->told, ElementsAre(kPixelHalftone, kPixelGrey8, kPixelRgb8, kPixelRgb8, kPixelBilevel));
}

}  // namespace
}  // namespace dravix
