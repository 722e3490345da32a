/*
 * Ties the analysis to the course of a pass. preInit() clears the statistics and draws the tables,
 * postInit() places the rectangles, onLinesAfter() feeds and counts the lines, and postClose()
 * solves once the count matches the image height. m_pending carries the request from changed() to
 * finishAnalysis(), which clears it and announces the new settings.
 */
#include "analysis/exposure/photo_stage.h"

namespace dravix {
namespace {

// The share of the selection, on each side, that may hold a border, a mount or the lid.
constexpr double kMarginShare = 0.125;
constexpr float kTwoThirds = 0.667f;

Trect withoutMargins(Trect area)
{
    area.inset(roundHalfUp(area.width() * kMarginShare), roundHalfUp(area.height() * kMarginShare));
    return area;
}

Trect centralTwoThirds(Trect area)
{
    // The sixths belong to the unscaled area, so they are taken before scale() changes its size.
    const auto sixthWide = static_cast<int16_t>(area.width() / 6);
    const auto sixthHigh = static_cast<int16_t>(area.height() / 6);
    area.scale(kTwoThirds);
    area.offset(sixthWide, sixthHigh);
    return area;
}

// The adjustment that one of the three keys stands for, as seen from beyond an inversion.
ParamKey oppositeOf(ParamKey key)
{
    return key == kParamHighlight ? kParamShadow : key == kParamShadow ? kParamHighlight : key;
}

}  // namespace

Tphoto::Tphoto(cParamRoot* root, HueRange shownHue) : Tlut(root, Mode::kPerChannel), m_shownHue(shownHue)
{
    listen(kParamAnalysisRectDirty);
}

void Tphoto::registerKeys()
{
    const auto& [red, green, blue] = analysis().toneMaps();
    // The addresses are taken once, so the analysis has to redraw these maps in place.
    m_channelMaps = {&red, &green, &blue};

    provide({kParamHighlight, kParamShadow, kParamMidtoneGamma, kParamMidtoneHueX, kParamMidtoneHueY});
    listen({kParamResetTone, kParamResetHues});
    listenToRecordEvents(*this);
    listenSync({kParamAutoExposurePending, kParamAutoColorPending, kParamInvertColors, kParamSelectionBounds});
}

// Beyond an inversion highlight and shadow trade places and all three adjustments change sign: a
// stored shadow of 20 is read as a highlight of -20. set() mirrors this exactly, so a value reads
// back as it was written. The hue is not affected.
ParamValue Tphoto::get(ParamKey key)
{
    const Adjustments& adjustments = analysis().adjustments();
    const int sign = m_inverted ? -1 : 1;
    switch (m_inverted ? oppositeOf(key) : key) {
    case kParamHighlight: return sign * adjustments.highlight;
    case kParamShadow: return sign * adjustments.shadow;
    case kParamMidtoneGamma: return sign * adjustments.midtone;
    case kParamMidtoneHueX: return ParamValue::fromDouble(analysis().getHue(m_shownHue).x);
    case kParamMidtoneHueY: return ParamValue::fromDouble(analysis().getHue(m_shownHue).y);
    default: return {};
    }
}

void Tphoto::set(ParamKey key, ParamValue value)
{
    // Only the low 16 bits count, read as signed: 65516 means -20.
    const int adjustment = (m_inverted ? -1 : 1) * static_cast<int16_t>(value.asInt());
    // The keys carry one coordinate each, so the other is taken from the present hue.
    const Hue hue = analysis().getHue(m_shownHue);
    switch (m_inverted ? oppositeOf(key) : key) {
    case kParamHighlight: return analysis().setHighlightAdjust(adjustment);
    case kParamShadow: return analysis().setShadowAdjust(adjustment);
    case kParamMidtoneGamma: return analysis().setMidtoneAdjust(adjustment);
    case kParamMidtoneHueX: return analysis().setHue({value.asDouble(), hue.y}, m_shownHue);
    case kParamMidtoneHueY: return analysis().setHue({hue.x, value.asDouble()}, m_shownHue);
    default: return;
    }
}

void Tphoto::changed(ParamKey key)
{
    switch (key) {
    case kParamAnalysisRectDirty: m_rectFixed = true; break;
    case kParamAutoExposurePending: m_pending.exposure = getParamBool(key); break;
    case kParamAutoColorPending: m_pending.color = getParamBool(key); break;
    case kParamResetTone:
        analysis().restoreAdjustments();
        publishAdjustments({kParamHighlight, kParamMidtoneGamma, kParamShadow});
        break;
    case kParamResetHues:
        analysis().restoreHues();
        fire({kParamMidtoneHueX, kParamMidtoneHueY});
        break;
    case kParamInvertColors:
        m_inverted = getParamBool(key);
        // The stored adjustments stay as they are, but get() now answers differently for all three
        // keys.
        publishAdjustments({kParamHighlight, kParamMidtoneGamma, kParamShadow});
        break;
    default: m_records.handle(*this, key, m_pending);
    }
}

// The grey table joins only in postInit(): a device that is offered the tables would apply it on top of the others.
Status Tphoto::preInit()
{
    m_linesDone = 0;
    m_bypass = false;
    m_masterMap = nullptr;
    analysis().clearStatistics();
    analysis().buildToneMaps();
    return Tlut::preInit();
}

Status Tphoto::postInit()
{
    m_masterMap = grayMap();
    if (m_inFormat.m_width != 0 && m_inFormat.m_height != 0)
        placeRectangles();
    return kNoError;
}

void Tphoto::placeRectangles()
{
    m_analysisRect = selectedArea();
    m_innerRect = withoutMargins(m_analysisRect);
    // A selection 800 wide loses 100 on each side. For prints and slides the remaining 600 are the
    // inner rectangle; for negatives they are the whole frame, and the inner rectangle is the
    // middle 400 or so.
    if (getParamBool(kParamPhotoNegativeEnabled)) {
        m_analysisRect = m_innerRect;
        m_innerRect = centralTwoThirds(m_analysisRect);
    }
}

Trect Tphoto::selectedArea() const
{
    // The height comes before the width in a Trect.
    const Trect wholeImage = {0, 0, m_inFormat.m_height, m_inFormat.m_width};
    const Trect selection = getParamRect(kParamSelectionRect);
    if (selection.isEmpty())
        return wholeImage;
    return m_rectFixed ? selection : selectionInScanPixels(*this, selection).value_or(wholeImage);
}

ColumnRange Tphoto::columnsOf(const Trect& area, int line) const
{
    // The line is numbered within the band; m_linesDone makes it a line of the image. It must
    // therefore not advance until the band has been accumulated.
    return columnsInside(includingFarEdges(area), m_linesDone + line, m_inFormat.m_width);
}

Status Tphoto::onLinesAfter(int& lines, TstripBuf& strip)
{
    // Has to come before prepareLines() and the tables, because the statistics are of untoned
    // samples.
    if (m_pending.any() && m_inFormat.hasWorkingSamples() && !isScanningPreview())
        accumulate(lines, strip);
    prepareLines(lines, strip);
    // Counted ahead of the base call, which receives the line count by reference and could change
    // it.
    m_linesDone += lines;
    return Tlut::onLinesAfter(lines, strip);
}

void Tphoto::accumulate(int lines, const TstripBuf& strip)
{
    const int channels = m_inFormat.m_channels;
    for (int y = 0; y < lines; ++y)
        analysis().addPixels(columnsOf(m_innerRect, y).of(strip.lineSamples(y), channels), channels);
}

// A pass that was cut short leaves the request to the next one.
Status Tphoto::postClose()
{
    // The count is reset even if no analysis follows, so that the next pass starts from zero.
    const int linesSeen = std::exchange(m_linesDone, 0);
    if (m_pending.any() && !isScanningPreview() && linesSeen > 0 && linesSeen == m_inFormat.m_height)
        finishAnalysis();
    return kNoError;
}

void Tphoto::finishAnalysis()
{
    // A colour search should not build on the hues that an earlier one left behind.
    if (m_pending.color)
        analysis().restoreHues();
    analysis().analyze(m_pending);
    // The flag is cleared before the listeners hear of the change, so a new request made in answer
    // to it is kept.
    if (std::exchange(m_pending.exposure, false))
        publishAdjustments({kParamHighlight, kParamShadow, kParamMidtoneGamma});
    if (std::exchange(m_pending.color, false))
        fire({kParamMidtoneHueX, kParamMidtoneHueY});
}

}  // namespace dravix
