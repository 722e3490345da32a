#include "model/roster.h"

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <typeindex>

#include "analysis/exposure/negative/negative_stage.h"
#include "analysis/exposure/positive/print_stage.h"
#include "analysis/exposure/positive/transparency_stage.h"
#include "analysis/image_type/auto_type.h"
#include "analysis/page/page_analysis.h"
#include "analysis/selection/auto_select.h"
#include "device/uncompress.h"
#include "pipeline/cache/image_cache.h"
#include "pipeline/input_buffer.h"
#include "pipeline/spool.h"
#include "stages/filters/de_echo.h"
#include "stages/filters/descreen.h"
#include "stages/filters/dust_and_scratch.h"
#include "stages/filters/edge_sharpen.h"
#include "stages/filters/line_prefilter.h"
#include "stages/filters/noise_reduction.h"
#include "stages/filters/sharpen_listener.h"
#include "stages/filters/sharpen_map.h"
#include "stages/filters/soften_center.h"
#include "stages/geometry/crop.h"
#include "stages/geometry/geometry.h"
#include "stages/geometry/mirror.h"
#include "stages/geometry/rotate90.h"
#include "stages/geometry/scale_x.h"
#include "stages/geometry/scale_y.h"
#include "stages/geometry/small_angle_rotate.h"
#include "stages/tone/clip.h"
#include "stages/tone/exposure_settings.h"
#include "stages/tone/film/inter_image.h"
#include "stages/tone/histogram.h"
#include "stages/tone/image_type.h"
#include "stages/tone/linearize/linearize_print.h"
#include "stages/tone/linearize/negative_linearize.h"
#include "stages/tone/linearize/transparency_linearize.h"
#include "stages/tone/matrix/calibrated_matrix.h"
#include "stages/tone/negative.h"
#include "stages/tone/palette/palette_diffusion.h"
#include "stages/tone/standard_gamma.h"
#include "stages/tone/threshold/threshold.h"
#include "support/stage_fixtures.h"

namespace dravix {
namespace {

using namespace test;
using Names = std::vector<std::string>;

#define DRAVIX_NAMED(Stage)                    \
    {                                          \
        std::type_index(typeid(Stage)), #Stage \
    }
const std::map<std::type_index, std::string> kStageNames = {
    DRAVIX_NAMED(ImageSource),
    DRAVIX_NAMED(TunCompress),
    DRAVIX_NAMED(TconvFor2400),
    DRAVIX_NAMED(TbiselSmooth5),
    DRAVIX_NAMED(TdeEcho),
    DRAVIX_NAMED(TsoftenCenter),
    DRAVIX_NAMED(Tdescreen),
    DRAVIX_NAMED(TpageAnalysis),
    DRAVIX_NAMED(TnoRescanCache),
    DRAVIX_NAMED(TscaleX),
    DRAVIX_NAMED(TscaleY),
    DRAVIX_NAMED(TcacheSpool),
    DRAVIX_NAMED(TautoSelect),
    DRAVIX_NAMED(TautoType),
    DRAVIX_NAMED(TgeomMap),
    DRAVIX_NAMED(TinpBuf),
    DRAVIX_NAMED(Tdustnscratch),
    DRAVIX_NAMED(Tcrop),
    DRAVIX_NAMED(TsharpListener),
    DRAVIX_NAMED(TsharpMap),
    DRAVIX_NAMED(TbiselSharp5),
    DRAVIX_NAMED(Tmirror),
    DRAVIX_NAMED(Trotate90),
    DRAVIX_NAMED(TsmallAngleRotate),
    DRAVIX_NAMED(TmatrPrint),
    DRAVIX_NAMED(TmatrSlide),
    DRAVIX_NAMED(TmatrixSW),
    DRAVIX_NAMED(TlinearizePrint),
    DRAVIX_NAMED(TtransparencyLinearize),
    DRAVIX_NAMED(TnegScanLinearize),
    DRAVIX_NAMED(TphotPrt),
    DRAVIX_NAMED(TphotTransparency),
    DRAVIX_NAMED(TphotNeg),
    DRAVIX_NAMED(TpaperInterImage),
    DRAVIX_NAMED(TexposureSettings),
    DRAVIX_NAMED(TapplyStandardGamma),
    DRAVIX_NAMED(ThistoTran),
    DRAVIX_NAMED(Timtyp),
    DRAVIX_NAMED(Tclip),
    DRAVIX_NAMED(Tthreshold),
    DRAVIX_NAMED(TpalDiffusion),
    DRAVIX_NAMED(Tnegative),
};
#undef DRAVIX_NAMED

// From the source to the tail.
Names walkFromTail(const Transform& tail)
{
    Names names;
    for (const Transform* stage = &tail; stage; stage = stage->upstream()) {
        const auto known = kStageNames.find(typeid(*stage));
        names.insert(names.begin(), known != kStageNames.end() ? known->second : typeid(*stage).name());
    }
    return names;
}

const Names kPreviewHead = {"ImageSource",   "TunCompress", "TconvFor2400",  "TbiselSmooth5",  "TdeEcho",
                            "TsoftenCenter", "Tdescreen",   "TpageAnalysis", "TnoRescanCache", "TscaleX",
                            "TscaleY",       "TcacheSpool", "TautoSelect",   "TautoType",      "TgeomMap"};
const Names kFinalHead = {"ImageSource",    "TinpBuf",       "TunCompress",   "TconvFor2400", "TbiselSmooth5",
                          "TdeEcho",        "Tdustnscratch", "TsoftenCenter", "Tdescreen",    "TpageAnalysis",
                          "TnoRescanCache", "TgeomMap",      "Tcrop",         "TscaleX",      "TscaleY"};

enum class Medium { kFlatbed, kFeeder, kSlide, kNegative };

// The stages between the turns and the inversion. "late" stands for the sharpening that follows the tones, when the
// plain sharpening is in use and the run sharpens; "clip" for the clip display, while previews are shown.
struct Middle {
    bool film, negative;
    std::vector<int> imageTypes;
    Names stages;
};

const Middle kMiddles[] = {
    {false, false, {kImageBitmap, kImageHalftone}, {"TmatrPrint", "Timtyp", "late", "Tthreshold"}},
    {false,
     false,
     {kImageColor, kImagePalette},
     {"TlinearizePrint", "TmatrPrint", "TphotPrt", "TexposureSettings", "TapplyStandardGamma", "ThistoTran", "Timtyp",
      "clip", "late", "TpalDiffusion"}},
    {false,
     false,
     {kImageGrey},
     {"TlinearizePrint", "TmatrPrint", "TphotPrt", "TexposureSettings", "TapplyStandardGamma", "ThistoTran", "Timtyp",
      "clip", "late"}},
    {true, false, {kImageBitmap}, {"TtransparencyLinearize", "TmatrSlide", "Timtyp", "late", "Tthreshold"}},
    {true,
     false,
     {kImageColor, kImagePalette},
     {"TtransparencyLinearize", "TmatrSlide", "TphotTransparency", "TexposureSettings", "TapplyStandardGamma",
      "ThistoTran", "Timtyp", "clip", "late", "TpalDiffusion"}},
    {true,
     false,
     {kImageHalftone, kImageGrey},
     {"TtransparencyLinearize", "TphotTransparency", "TexposureSettings", "TapplyStandardGamma", "ThistoTran", "Timtyp",
      "clip", "late"}},
    {true,
     true,
     {kImageBitmap},
     {"TnegScanLinearize", "TphotNeg", "TexposureSettings", "TpaperInterImage", "TmatrixSW", "Timtyp", "late",
      "Tthreshold"}},
    {true,
     true,
     {kImageColor, kImagePalette},
     {"TnegScanLinearize", "TphotNeg", "TpaperInterImage", "TmatrixSW", "TexposureSettings", "TapplyStandardGamma",
      "ThistoTran", "Timtyp", "late", "clip", "TpalDiffusion"}},
    {true,
     true,
     {kImageHalftone, kImageGrey},
     {"TnegScanLinearize", "TphotNeg", "TpaperInterImage", "TmatrixSW", "TexposureSettings", "TapplyStandardGamma",
      "ThistoTran", "Timtyp", "clip", "late"}},
};

// A type that is none of the five is toned as grey.
const Names& middleFor(Medium medium, int imageType)
{
    const bool film = medium == Medium::kSlide || medium == Medium::kNegative;
    const int toned = imageType >= kImageBitmap && imageType <= kImagePalette ? imageType : kImageGrey;
    for (const Middle& middle : kMiddles) {
        if (middle.film == film && middle.negative == (medium == Medium::kNegative) &&
            std::ranges::count(middle.imageTypes, toned) > 0)
            return middle.stages;
    }
    throw std::logic_error("no middle");
}

// The three kinds of run that build chains: a preview or reprocess shows the image and is not sharpened; a rescan
// (or the start-up) fills the cache through the preview's head, sharpened; an output job reads through the final head.
enum class RunKind { kPreview, kRescan, kOutput };

struct Case {
    Medium medium;
    int imageType;
    RunKind run;
    bool edgeSelective;  // the device asks for the sharpening on linear data
    bool clipDisplay;
};

Names expectedChain(const Case& c)
{
    const bool sharpened = c.run != RunKind::kPreview;
    Names names = c.run == RunKind::kOutput ? kFinalHead : kPreviewHead;
    if (sharpened)
        names.push_back("TsharpListener");
    if (sharpened && c.edgeSelective)
        names.push_back("TbiselSharp5");
    names.insert(names.end(), {"Tmirror", "Trotate90", "TsmallAngleRotate"});
    for (const std::string& stage : middleFor(c.medium, c.imageType)) {
        if (stage == "late") {
            if (sharpened && !c.edgeSelective)
                names.push_back("TsharpMap");
        } else if (stage != "clip" || c.clipDisplay) {
            names.push_back(stage == "clip" ? "Tclip" : stage);
        }
    }
    names.push_back("Tnegative");
    return names;
}

// The stages of a model, built as the image model builds them.
struct Rosters {
    explicit Rosters(bool edgeSelective)
    {
        bus.put(kParamToneChainVariant, edgeSelective);
        if (edgeSelective)
            tone.useEdgeSelectiveSharpening();
    }

    Transform& chainFor(const Case& c)
    {
        bus.put(kParamADFEnabled, c.medium == Medium::kFeeder);
        bus.put(kParamBrelScanEnabled, c.medium == Medium::kSlide || c.medium == Medium::kNegative);
        bus.setParam(kParamPhotoNegativeEnabled, c.medium == Medium::kNegative);
        bus.setParam(kParamImageType, c.imageType);
        bus.setParam(kParamPreviewMode, c.clipDisplay);
        Transform* head = c.run == RunKind::kOutput ? scan.buildFinalChain(source) : scan.buildPreviewChain(source);
        last = tone.linkBehind(head, c.run != RunKind::kPreview);
        return *last;
    }

    // The chain built last, walked while it is let go of: its stages must all be alive then.
    void release()
    {
        if (last)
            released.push_back(walkFromTail(*std::exchange(last, nullptr)));
    }

    FakeBus bus{{{kParamSourceIsColor, true}}};
    ImageSource source{bus.root(), Image::rgb(4, 4, [](int, int) { return Rgb{}; })};
    Transform* last = nullptr;
    std::vector<Names> released;
    ScanRoster scan{bus.root(), [this] { release(); }};
    ToneRoster tone{bus.root(), [this] { release(); }};
};

std::string describe(const Case& c)
{
    const char* media[] = {"flatbed", "feeder", "slide", "negative"};
    const char* runs[] = {"preview", "rescan", "output"};
    return std::string(media[int(c.medium)]) + ", type " + std::to_string(c.imageType) + ", " + runs[int(c.run)] +
           (c.edgeSelective ? ", edge-selective" : "") + (c.clipDisplay ? ", clip display" : "");
}

// Every medium, image type and kind of run, in an order that changes the medium and the type between neighbours.
TEST(Roster, EveryChainHoldsItsStagesInTheirOrder)
{
    const Medium media[] = {Medium::kFlatbed, Medium::kNegative, Medium::kFeeder, Medium::kSlide, Medium::kFlatbed};
    const int types[] = {kImageColor, kImageBitmap, kImageHalftone, kImageGrey, kImagePalette, 7};
    for (const bool edgeSelective : {false, true}) {
        Rosters rosters(edgeSelective);
        for (const Medium medium : media) {
            for (const int type : types) {
                for (const RunKind run : {RunKind::kPreview, RunKind::kRescan, RunKind::kOutput}) {
                    for (const bool clipDisplay : {false, true}) {
                        const Case c{medium, type, run, edgeSelective, clipDisplay};
                        EXPECT_EQ(walkFromTail(rosters.chainFor(c)), expectedChain(c)) << describe(c);
                    }
                }
            }
        }
    }
}

// Every stage that a roster replaces is deleted only after the chain built last has been let go of, and a chain built
// again from the same stages is not let go of.
TEST(Roster, LetsGoOfTheLastChainBeforeItDeletesAStage)
{
    Rosters rosters(false);
    const Case flatbed{Medium::kFlatbed, kImageColor, RunKind::kPreview, false, false};
    const Case slide{Medium::kSlide, kImageColor, RunKind::kPreview, false, false};
    rosters.chainFor(flatbed);
    rosters.chainFor(flatbed);
    EXPECT_THAT(rosters.released, ::testing::IsEmpty());

    const auto replacing = [&](const Case& before, const std::function<void()>& replace) {
        rosters.chainFor(before);
        rosters.released.clear();
        replace();
        EXPECT_THAT(rosters.released, ::testing::ElementsAre(expectedChain(before))) << describe(before);
    };
    replacing(flatbed, [&] { rosters.chainFor(slide); });
    replacing(slide, [&] { rosters.chainFor(flatbed); });
    replacing(slide, [&] { rosters.scan.renewSmoothing(rosters.bus); });
    replacing(flatbed, [&] { rosters.tone.useEdgeSelectiveSharpening(); });
}

// A head that holds every pixel, as a preview's spool does once it has filled.
class PixelHead : public TransformSW {
public:
    using TransformSW::TransformSW;
    bool probePixel(TpixelSample&) override { return true; }
};

// Probes through the tone stages whenever a stage takes up the highlight, as a caller's sink may from the event.
class Prober : public cCollaborator {
public:
    Prober(cParamRoot* root, const ToneRoster& tone) : cCollaborator(root), m_tone(tone) { listen(kParamHighlight); }

    void changed(ParamKey) override
    {
        TpixelSample sample;
        found.push_back(m_tone.probePixel(sample));
    }

    std::vector<bool> found;

private:
    const ToneRoster& m_tone;
};

// The stages of a new medium provide their keys as they are made, after the old medium's are gone.
TEST(Roster, AProbeWhileANewMediumIsLinkedFindsNoPixelAndOneAfterwardsDoes)
{
    FakeBus bus{{{kParamSourceIsColor, true}, {kParamImageType, kImageColor}}};
    PixelHead head{bus.root()};
    ToneRoster tone{bus.root(), [] {}};
    tone.linkBehind(&head, false);
    Prober prober(bus.root(), tone);

    for (const Medium medium : {Medium::kSlide, Medium::kNegative, Medium::kFlatbed}) {
        bus.put(kParamBrelScanEnabled, medium != Medium::kFlatbed);
        bus.put(kParamPhotoNegativeEnabled, medium == Medium::kNegative);
        prober.found.clear();
        tone.linkBehind(&head, false);
        EXPECT_THAT(prober.found, ::testing::AllOf(::testing::Not(::testing::IsEmpty()), ::testing::Each(false)));
        TpixelSample sample;
        EXPECT_TRUE(tone.probePixel(sample));
    }
}

}  // namespace
}  // namespace dravix
