/*
 * Translates an image's format and the settings on the bus into what the imaging kit needs for a
 * save, and the kit's result back into a Status. The KitJob constructor describes the rows first
 * and then lets the JPEG set-up revise the type and options. forcedKitLayout answers separately
 * which row layout a format insists on, and has to agree with the pixel type that the job is later
 * given.
 */
#include "model/views/kit_job.h"

#include "model/views/image_tags.h"
#include "pipeline/palette.h"
#include "platform/fault_report.h"

namespace dravix {
namespace {

bool isGrey(const TimageFormat& image)
{
    return image.m_type == kPixelGrey8 || image.m_type == kPixelGrey8Padded || image.m_type == kPixelGrey16;
}

// One channel that is neither grey nor bilevel is taken to hold palette indices, even when no
// palette is attached.
bool isIndexed(const TimageFormat& image) { return image.m_channels == 1 && !isGrey(image) && !image.isBilevel(); }

// Only 16-bit grey is ordered as grey. An 8-bit grey image falls through to BGR, and its greyness
// reaches the kit through options.grey.
KitOrder orderOf(const TimageFormat& image)
{
    if (image.m_type == kPixelGrey16)
        return KitOrder::kGrey;
    return image.m_type == kPixelRgb8 ? KitOrder::kRgb : KitOrder::kBgr;
}

// Without one the kit takes indices for greys from black to white.
std::vector<KitColor> createPalette(const TimageFormat& image)
{
    if (!isIndexed(image) || !image.m_palette)
        return {};
    // Takes exactly as many entries as the depth can index, 16 for 4 bits or 256 for 8; the
    // image's palette must hold at least that many.
    std::vector<KitColor> colors;
    for (const Tpalette::Entry& entry : std::span(image.m_palette->m_entries).first(1 << image.m_bitsPerPixel))
        colors.push_back({uint8_t(entry.red), uint8_t(entry.green), uint8_t(entry.blue)});
    return colors;
}

KitFileType fileTypeOf(UI_FILE_FORMAT fileFormat)
{
    switch (fileFormat) {
    case UI_TIFFLZW: return KitFileType::kLzwTiff;
    case UI_PICT: return KitFileType::kPict;
    case UI_JPEG: return KitFileType::kJpeg;
    case UI_PCX: return KitFileType::kPcx;
    case UI_GIF: return KitFileType::kGif;
    case UI_FPX: return KitFileType::kFlashPix;
    case UI_PNG: return KitFileType::kPng;
    default: return KitFileType::kTiff;
    }
}

// Bilevel and indexed images have to be converted, and are then saved at the best quality and never progressive.
void setUpJpeg(KitJob& job, const TimageFormat& image, const cCollaborator& bus)
{
    if (image.isBilevel()) {
        job.options.bitsPerPixel = 8;
    } else if (isIndexed(image)) {
        job.options.bitsPerPixel = 24;
    } else {
        job.options.quality = bus.getParam(kParamJpegQuality);
        job.options.progressive = bus.getParamBool(kParamJpegProgressive);
    }
    // The branches above come first because this test reads the progressive option they settle. A
    // progressive JPEG keeps the plain type and gets no tags.
    if (isColorKind(bus.getParam(kParamImageType)) && !job.options.progressive) {
        job.type = KitFileType::kJpegWithComments;
        job.options.comments = imageTags(bus);
    }
}

}  // namespace

std::optional<LayoutMode> forcedKitLayout(UI_FILE_FORMAT fileFormat, const cCollaborator& bus)
{
    if (fileFormat == UI_PICT)
        return kLayoutDib;
    if (fileFormat != UI_JPEG || !bus.getParamBool(kParamDeepPixelEnabled))
        return std::nullopt;
    return bus.getParam(kParamImageType) == kImageColor ? kLayoutContone8 : kLayoutDib;
}

KitJob::KitJob(UI_FILE_FORMAT fileFormat, const TimageFormat& image, const cCollaborator& bus)
    : type(fileTypeOf(fileFormat))
{
    kitInitBitmap(bitmap, image.m_width, image.m_height, image.m_bitsPerPixel);
    bitmap.xResolution = image.m_xResolution;
    bitmap.yResolution = image.m_yResolution;
    bitmap.order = orderOf(image);
    bitmap.palette = createPalette(image);
    options.grey = isGrey(image);
    // Has to stay last: it may replace the file type set in the initialiser list, and it adds to
    // the options.
    if (fileFormat == UI_JPEG)
        setUpJpeg(*this, image, bus);
}

// A failed read shares the status of a failed write but is not reported as a component fault.
Status mapKitResult(KitResult result)
{
    switch (result) {
    case KitResult::kSuccess: return kNoError;
    case KitResult::kAborted: return kUserCancel;
    case KitResult::kNoMemory: return kMemoryError;
    case KitResult::kReadFailed: return kFileWriteError;
    case KitResult::kWriteFailed: ReportComponentFault(kFaultKitFileWrite); return kFileWriteError;
    case KitResult::kOpenFailed: ReportComponentFault(kFaultKitFileOpen); return kFileOpenError;
    case KitResult::kBadFormat:
    case KitResult::kBadArgument:
    case KitResult::kBadDepth: return kProgrammerError;
    }
    // Reached only by a value that none of the cases names; leaving out a default lets the
    // compiler point out a new enumerator.
    return kBadThingError;
}

}  // namespace dravix
