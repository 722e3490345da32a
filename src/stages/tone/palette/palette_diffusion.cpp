/*
 * Chooses the palette that suits the image type, publishes it, and builds the optimised palette
 * from counted pixels. A new kind, a finished count or a recalled palette image leads to
 * announcePalette, which refills and publishes m_palette before it fires the ready event. Counting
 * spans a pass: postInit restarts the line number, onLinesAfter feeds the histogram, and postClose
 * makes a palette of it only if the line number has reached the image height.
 */
#include "stages/tone/palette/palette_diffusion.h"

#include "stages/tone/selection_area.h"

namespace dravix {
namespace {

constexpr int kBilevelGreys = 2;
// As many greys as a 4-bit index can name, which is the format that Tthreshold gives a bilevel
// preview.
constexpr int kBilevelPreviewGreys = 16;

}  // namespace

TpalDiffusion::TpalDiffusion(cParamRoot* root) : Tdiffusion(root)
{
    provide({kParamCustomPalette, kParamOptimizedPalette, kParamPaletteType, kParamPaletteChanged, kParamPaletteReady,
             kParamPaletteRequest});
    listen(kParamSelectionRect);
    listenToRecordEvents(*this);
    makeLogPalette();
}

ParamValue TpalDiffusion::get(ParamKey key)
{
    switch (key) {
    case kParamOptimizedPalette: return &m_optimised;
    case kParamPaletteType: return m_paletteKind;
    default: return Tdiffusion::get(key);
    }
}

void TpalDiffusion::set(ParamKey key, ParamValue value)
{
    switch (key) {
    case kParamPaletteType: setPaletteKind(value.asInt()); break;
    case kParamPaletteRequest: m_collect = true; break;
    case kParamCustomPalette:
        // A null pointer or an invalid palette leaves the former one in place. m_palette takes up
        // the new one when makeLogPalette next runs with the custom kind chosen.
        if (const auto* custom = value.asPointer<const Tpalette>(); custom && custom->isValid())
            m_custom = *custom;
        break;
    default: Tdiffusion::set(key, value);
    }
}

void TpalDiffusion::changed(ParamKey key)
{
    switch (key) {
    case kParamImageType: m_bypass = getParam(key) != kImagePalette; break;
    case kParamSelectionRect: m_selection = getParamRect(key, m_selection); break;
    case kParamPaletteChanged: announcePalette(); break;
    case kParamPaletteRequest: m_collect = true; break;
    case kParamStoreRecord:
    case kParamRecallRecord:
    case kParamClearRecords:
    case kParamDeleteRecord: handleRecordEvent(key); break;
    default: break;
    }
}

// Choosing a palette makes the image a palette image.
void TpalDiffusion::setPaletteKind(int32_t kind)
{
    m_paletteKind = kind;
    if (getParam(kParamImageType) != kImagePalette)
        setParam(kParamImageType, kImagePalette);
    // The image type has to be set by now, because makeLogPalette reads it from the bus and looks
    // at the kind for palette images alone.
    announcePalette();
}

// The optimised palette is not stored: the model asks for it again from the photo's selection.
void TpalDiffusion::handleRecordEvent(ParamKey key)
{
    TpalRecord record = {m_paletteKind, getParam(kParamImageType), m_selection};
    // The record goes in with the present state, and is taken over only when handle returns true.
    if (!m_records.handle(*this, key, record))
        return;
    m_paletteKind = record.m_paletteKind;
    m_selection = record.m_selection;
    // For a record of another image type, the kind and the selection are restored without any
    // event, and the image type is left as it is.
    if (record.m_imageType == kImagePalette) {
        setParam(kParamImageType, kImagePalette);
        fire(kParamPaletteType);
        announcePalette();
    }
}

void TpalDiffusion::announcePalette()
{
    makeLogPalette();
    fire(kParamPaletteReady);
}

void TpalDiffusion::makeLogPalette()
{
    const int32_t imageType = getParam(kParamImageType);
    if (isBilevelKind(imageType))
        m_palette.makeGray(getParamBool(kParamPreviewMode) ? kBilevelPreviewGreys : kBilevelGreys);
    else if (imageType == kImageGrey)
        m_palette.makeGray(Tpalette::kCapacity);
    else if (imageType == kImagePalette)
        usePaletteOfKind();
    else if (imageType == kImageColor && screenHasPalette())
        m_palette.makeHalftone();
    else
        return;
    // A colour image on a screen without a palette does not get this far: the palette published
    // last stands, though announcePalette still fires its event.
    publishLogPalette();
}

void TpalDiffusion::usePaletteOfKind()
{
    switch (m_paletteKind) {
    case kPaletteSystem: m_palette.makeHalftone(); break;
    case kPaletteWeb: m_palette.makeWeb(); break;
    case kPaletteOptimised: m_palette = m_optimised; break;
    case kPaletteCustom: m_palette = m_custom; break;
    // An unknown kind keeps m_palette as it was, and that is published again.
    default: break;
    }
}

Status TpalDiffusion::postInit()
{
    m_linesDone = 0;
    return Tdiffusion::postInit();
}

Status TpalDiffusion::onLinesAfter(int& lines, TstripBuf& strip)
{
    if (!isCollecting())
        return kNoError;
    // An output holds nothing but the selection.
    const Trect counted = getParamBool(kParamPreviewMode) ? m_selection : kWholeImage;
    for (int y = 0; y < lines; ++y) {
        // The line number moves only while collecting. After a request in mid-pass it ends short
        // of the image height, so postClose builds nothing and the request waits for a full pass.
        const ColumnRange columns = columnsInside(counted, m_linesDone++, m_inFormat.m_width);
        m_histogram.count(columns.of(strip.lineSamples(y), m_inFormat.m_channels));
    }
    return kNoError;
}

// After a pass that was cut short the request stands, and the next pass adds to its counts.
Status TpalDiffusion::postClose()
{
    if (isCollecting() && m_linesDone == m_inFormat.m_height) {
        m_linesDone = 0;
        m_optimised = m_histogram.buildPalette();
        // Under any other kind the result is only stored, for get to hand out.
        if (m_paletteKind == kPaletteOptimised) {
            m_palette = m_optimised;
            announcePalette();
        }
        m_collect = false;
    }
    return Tdiffusion::postClose();
}

}  // namespace dravix
