// The values of the enumerated keys that several layers read.
#pragma once

#include <cstdint>

namespace dravix {

// kParamImageType. The session maps the caller's eight image types to these and a palette kind.
enum ImageKind : int32_t {
    kImageBitmap = 0,
    kImageHalftone = 1,
    kImageGrey = 2,
    kImageColor = 3,
    kImagePalette = 4,
};

constexpr bool isBilevelKind(int32_t kind) { return kind == kImageBitmap || kind == kImageHalftone; }
constexpr bool isColorKind(int32_t kind) { return kind == kImageColor || kind == kImagePalette; }

// kParamPaletteType.
enum PaletteKind : int32_t {
    kPaletteSystem = 1,
    kPaletteWeb = 2,
    kPaletteOptimised = 3,
    kPaletteCustom = 4,
};

// kParamRunState: what the image model is doing.
enum RunState : int32_t {
    kRunIdle = 0,
    kRunPreview = 1,
    kRunOutput = 2,
    kRunRescan = 3,
    kRunReprocess = 5,
};

// kParamRunKind: whether a preview scans at the size of the preview image, or large enough to serve the output too.
enum RunKind : int32_t {
    kRunKindAnalysis = 20164,
    kRunKindSized = 20165,
};

// kParamBrelTemplateType: the film holder found in the transparency adapter.
enum TemplateType : int32_t {
    kTemplateNone = 0,
    kTemplateSlides = 1,
    kTemplateNegatives = 2,
    kTemplateLargeFormat = 3,
};

}  // namespace dravix
