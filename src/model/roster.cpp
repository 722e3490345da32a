/*
 * Holds the processing stages of a scan and strings them into chains in which each stage is
 * connected to the one before it. ScanRoster starts at the source, and ToneRoster carries on from
 * the tail it is handed, with stages chosen by medium, image type and preview mode. Both chains of
 * ScanRoster share stage objects, so the chain linked last is the one that holds. To exchange a
 * stage, the chains are released, the old stage is deleted and the new one is made; after that the
 * chain has to be linked again before it is used.
 */
#include "model/roster.h"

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

namespace dravix {
namespace {

using std::make_unique;

// Puts a new stage in the place of an old one and hands it the values of these keys.
template <class NewStage>
void replaceStage(Stage& stage, const cCollaborator& bus, cCollaborator::Keys settings,
                  const ReleaseChains& releaseChains)
{
    // Read while the old stage still lives: a stage answers for its own keys and a new one starts
    // with its own settings, so the caller's values would be lost otherwise.
    std::vector<std::pair<ParamKey, int32_t>> values;
    for (ParamKey key : settings)
        values.emplace_back(key, bus.getParam(key));
    // Comes before the reset because releasing an open chain closes it, and closing still leads
    // through the old stage.
    releaseChains();
    // Emptied first, since the assignment alone would build the new stage while the old one still
    // provides the same keys. If the constructor throws, the place stays null, which link() skips.
    stage.reset();
    stage = make_unique<NewStage>(bus.root());
    for (const auto& [key, value] : values)
        bus.setParam(key, value);
}

}  // namespace

// C++ initialises members in the order of their declaration, whatever is written here, so moving a
// stage in that order means moving it in the header.
ScanRoster::ScanRoster(cParamRoot* root, ReleaseChains releaseChains)
    : releaseChains(std::move(releaseChains)),
      spool(make_unique<TcacheSpool>(root)),
      autoSelect(make_unique<TautoSelect>(root)),
      cache(make_unique<TnoRescanCache>(root)),
      pageAnalysis(make_unique<TpageAnalysis>(root)),
      autoType(make_unique<TautoType>(root)),
      inputBuffer(make_unique<TinpBuf>(root)),
      unCompress(make_unique<TunCompress>(root)),
      geomMap(make_unique<TgeomMap>(root)),
      smoothing(make_unique<TbiselSmooth5>(root)),
      dustAndScratch(make_unique<Tdustnscratch>(root)),
      deEcho(make_unique<TdeEcho>(root)),
      convFor2400(make_unique<TconvFor2400>(root)),
      softenCenter(make_unique<TsoftenCenter>(root)),
      descreen(make_unique<Tdescreen>(root)),
      scaleX(make_unique<TscaleX>(root)),
      scaleY(make_unique<TscaleY>(root)),
      crop(make_unique<Tcrop>(root))
{
}

// Defaulted here because the header only declares TgeomMap, TscaleX and TscaleY, and unique_ptr
// needs the complete types to delete them.
ScanRoster::~ScanRoster() = default;

// The preview is scaled early, so that the spool and the analyses behind it work on a small image.
Transform* ScanRoster::buildPreviewChain(Tsource& source) const
{
    return link(&source, unCompress, convFor2400, smoothing, deEcho, softenCenter, descreen, pageAnalysis, cache,
                scaleX, scaleY, spool, autoSelect, autoType, geomMap);
}

Transform* ScanRoster::buildFinalChain(Tsource& source) const
{
    // The scaling comes last here, so the filters and the crop work on the unscaled image. The
    // spool, autoSelect and autoType take no part.
    return link(&source, inputBuffer, unCompress, convFor2400, smoothing, deEcho, dustAndScratch, softenCenter,
                descreen, pageAnalysis, cache, geomMap, crop, scaleX, scaleY);
}

void ScanRoster::renewSmoothing(const cCollaborator& bus)
{
    // The new stage is younger than the others afterwards, so it hears of its keys before they do.
    replaceStage<TbiselSmooth5>(smoothing, bus, {kParamNoiseReductionEnabled}, releaseChains);
}

// The matrix and photo stages made here are those for prints, in step with the initial m_medium,
// so a first link for a print replaces nothing.
ToneRoster::ToneRoster(cParamRoot* root, ReleaseChains releaseChains)
    : m_bus(root),
      m_releaseChains(std::move(releaseChains)),
      m_matrix(make_unique<TmatrPrint>(root)),
      m_mirror(make_unique<Tmirror>(root)),
      m_rotate90(make_unique<Trotate90>(root)),
      m_smallAngleRotate(make_unique<TsmallAngleRotate>(root)),
      m_sharpListener(make_unique<TsharpListener>(root)),
      m_imageType(make_unique<Timtyp>(root)),
      m_linearizePrint(make_unique<TlinearizePrint>(root)),
      m_photo(make_unique<TphotPrt>(root)),
      m_standardGamma(make_unique<TapplyStandardGamma>(root)),
      m_histogram(make_unique<ThistoTran>(root)),
      m_linearizeNegative(make_unique<TnegScanLinearize>(root)),
      m_paperInterImage(make_unique<TpaperInterImage>(root)),
      m_linearizeSlide(make_unique<TtransparencyLinearize>(root)),
      m_exposureSettings(make_unique<TexposureSettings>(root)),
      m_clip(make_unique<Tclip>(root)),
      m_threshold(make_unique<Tthreshold>(root)),
      m_palDiffusion(make_unique<TpalDiffusion>(root)),
      m_negative(make_unique<Tnegative>(root)),
      m_sharpening(make_unique<TsharpMap>(root))
{
}

ToneRoster::~ToneRoster() = default;

void ToneRoster::useEdgeSelectiveSharpening()
{
    // Stops probes until linkBehind() has run to its end again, because the stage about to go may
    // still be among the links.
    m_linked = false;
    replaceStage<TbiselSharp5>(m_sharpening, m_bus,
                               {kParamSharpenVariant, kParamAutoSharpenEnabled, kParamSharpenLevel}, m_releaseChains);
}

// The stages of the three media provide the same keys, so the old ones go before the new ones come. The new ones start
// with their own settings, as stages do when they are made. One that cannot be made leaves its place empty, and the
// next link makes it again.
void ToneRoster::chooseMedium(Medium medium)
{
    // The null checks catch an earlier failure. If TphotNeg was made but TmatrixSW threw, m_medium
    // is already kNegative while m_matrix is empty, so the next call for a negative goes on and
    // makes both.
    if (medium == m_medium && m_matrix && m_photo)
        return;
    m_releaseChains();
    m_photo.reset();
    m_matrix.reset();
    m_medium = medium;

    cParamRoot* root = m_bus.root();
    // Prints get the matrix first, both film media the photo stage first. The later one answers a
    // key that both provide, so swapping two lines can change who answers.
    switch (medium) {
    case Medium::kPrint:
        m_matrix = make_unique<TmatrPrint>(root);
        m_photo = make_unique<TphotPrt>(root);
        break;
    case Medium::kSlide:
        m_photo = make_unique<TphotTransparency>(root);
        m_matrix = make_unique<TmatrSlide>(root);
        break;
    case Medium::kNegative:
        m_photo = make_unique<TphotNeg>(root);
        m_matrix = make_unique<TmatrixSW>(root);
        break;
    }
}

// A failure on the way leaves the links unfinished, and probes find nothing until a link succeeds.
Transform* ToneRoster::linkBehind(Transform* tail, bool sharpened)
{
    m_linked = false;
    const bool film = m_bus.getParamBool(kParamBrelScanEnabled);
    // The negative setting counts for film only: with film off and negative on, the medium is
    // still kPrint. This runs before any tone stage is linked, so the links below name the new
    // stages.
    chooseMedium(!film                                            ? Medium::kPrint
                 : m_bus.getParamBool(kParamPhotoNegativeEnabled) ? Medium::kNegative
                                                                  : Medium::kSlide);

    // The edge-selective stage sharpens linear data, the plain one the toned image.
    const bool early = m_bus.getParamBool(kParamToneChainVariant);
    // The sharpening stage gets one place at most: here if `early`, otherwise near the end through
    // `sharpening`. Without `sharpened` neither it nor its listener is linked.
    if (sharpened)
        tail = link(tail, m_sharpListener, early ? m_sharpening.get() : nullptr);
    tail = link(tail, m_mirror, m_rotate90, m_smallAngleRotate);

    Transform* sharpening = sharpened && !early ? m_sharpening.get() : nullptr;
    // Null outside the preview, and link() then leaves the clip stage out of the chain.
    Transform* clip = m_bus.getParamBool(kParamPreviewMode) ? m_clip.get() : nullptr;
    const int imageType = m_bus.getParam(kParamImageType);
    switch (m_medium) {
    case Medium::kPrint: tail = addPrintStages(tail, imageType, sharpening, clip); break;
    case Medium::kSlide: tail = addSlideStages(tail, imageType, sharpening, clip); break;
    case Medium::kNegative: tail = addNegativeStages(tail, imageType, sharpening, clip); break;
    }
    // In the other cases the photo stage is told nothing here.
    if (isColorKind(imageType) && m_medium != Medium::kNegative)
        m_photo->setFadedColor(m_bus.getParamBool(kParamAutoFadedColorEnabled));
    if (isColorKind(imageType))
        tail = link(tail, m_palDiffusion);
    // Closes the chain for every medium and image type, which is why probePixel() can enter at
    // this stage.
    tail = link(tail, m_negative);
    m_linked = true;
    return tail;
}

Transform* ToneRoster::addPrintStages(Transform* tail, int imageType, Transform* sharpening, Transform* clip)
{
    // Bilevel prints skip the linearizing, photo and histogram stages, and `clip` goes unused even
    // in a preview.
    if (isBilevelKind(imageType))
        return link(tail, m_matrix, m_imageType, sharpening, m_threshold);
    return link(tail, m_linearizePrint, m_matrix, m_photo, m_exposureSettings, m_standardGamma, m_histogram,
                m_imageType, clip, sharpening);
}

// On film only the plain bitmap is thresholded; a halftone is scanned as grey.
Transform* ToneRoster::addSlideStages(Transform* tail, int imageType, Transform* sharpening, Transform* clip)
{
    if (imageType == kImageBitmap)
        return link(tail, m_linearizeSlide, m_matrix, m_imageType, sharpening, m_threshold);
    // Grey film scans, halftones among them, go without the matrix: the null pointer makes link()
    // connect the photo stage straight to m_linearizeSlide.
    Transform* matrix = isColorKind(imageType) ? m_matrix.get() : nullptr;
    return link(tail, m_linearizeSlide, matrix, m_photo, m_exposureSettings, m_standardGamma, m_histogram, m_imageType,
                clip, sharpening);
}

Transform* ToneRoster::addNegativeStages(Transform* tail, int imageType, Transform* sharpening, Transform* clip)
{
    // Unlike on prints and slides, the photo stage comes before the matrix, and grey images pass
    // the matrix too.
    tail = link(tail, m_linearizeNegative, m_photo);
    if (imageType == kImageBitmap)
        return link(tail, m_exposureSettings, m_paperInterImage, m_matrix, m_imageType, sharpening, m_threshold);
    tail = link(tail, m_paperInterImage, m_matrix, m_exposureSettings, m_standardGamma, m_histogram, m_imageType);
    // Colour is sharpened before the clip stage and grey after it. This matters only if both are
    // present, that is in a preview with late sharpening.
    return isColorKind(imageType) ? link(tail, sharpening, clip) : link(tail, clip, sharpening);
}

}  // namespace dravix
