/*
 * Removes the film base from a slide's pixels and applies the midtone curve before the base class
 * tones the lines. The white points come from the analysis, and the curve is redrawn in postInit()
 * when the midtone has changed. The bypass set there governs both the scanned lines and the probed
 * pixels.
 */
#include "analysis/exposure/positive/transparency_stage.h"

namespace dravix {
namespace {

// More would bring up the scanner's noise in the densest parts.
constexpr int kMostLighteningFactor = 6;

// Midtone -100 doubles the densities and 100 halves them.
void drawMidtoneCurve(Ttonemap& curve, int midtone)
{
    if (midtone < 0) {
        curve.setIdentity();
        return curve.scale(1 / (1 + 0.005 * midtone));
    }
    const Tdensity& tables = Tdensity::init();
    // A midtone of 50 divides densities by 1.5, so 30000 becomes 20000. The 64-bit slope keeps the
    // product below from overflowing.
    const int64_t slope = roundHalfUp(kFixedOne / (1 + 0.01 * midtone));
    const std::span<uint16_t> entries = curve.editEntries();
    for (int density = 0; density <= kMaxSample; ++density) {
        // The density of six times the reflectance is a floor: where the slope would go lighter,
        // this value wins.
        const uint16_t lightest = tables.density(clampSample(kMostLighteningFactor * tables.reflectance(density)));
        entries[density] = std::max(static_cast<uint16_t>(density * slope >> 16), lightest);
    }
}

}  // namespace

TphotTransparency::TphotTransparency(cParamRoot* root) : Tphoto(root, kHighlightHue), m_analysis(root)
{
    registerKeys();
}

void TphotTransparency::changed(ParamKey key)
{
    if (key == kParamSelectionBounds && getParamBool(kParamAutoFadedColorEnabled))
        m_pending = {.exposure = getParamBool(kParamAutoExposureEnabled), .color = true};
    else
        Tphoto::changed(key);
}

Status TphotTransparency::postInit()
{
    m_bypass = !m_inFormat.hasWorkingColor();
    const int midtone = m_analysis.adjustments().midtone;
    // The bypass is tested first, so a grey pass leaves m_midtoneOfCurve alone. It keeps naming
    // the midtone that the curve was drawn for, and the next colour pass can tell whether to
    // redraw.
    if (!m_bypass && std::exchange(m_midtoneOfCurve, midtone) != midtone)
        drawMidtoneCurve(m_midtoneCurve, midtone);
    return Tphoto::postInit();
}

Status TphotTransparency::onLinesAfter(int& lines, TstripBuf& strip)
{
    if (m_bypass || isScanningPreview())
        return kNoError;
    // Lines past the end of the image are not toned: with 990 of 1000 done, a strip of 16 gives
    // 10. The copy leaves the caller's count as it was.
    int withinImage = std::min(lines, m_inFormat.m_height - m_linesDone);
    return Tphoto::onLinesAfter(withinImage, strip);
}

// While a new exposure is being measured, the old white points are of no use.
void TphotTransparency::prepareLines(int lines, TstripBuf& strip)
{
    if (!m_pending.exposure)
        removeFilmBase(strip.samples(0, lines));
}

bool TphotTransparency::probePixel(TpixelSample& sample)
{
    if (!Tphoto::probePixel(sample))
        return false;
    if (!m_bypass)
        removeFilmBase(sample.toned);
    return true;
}

// With faded colour, the tables do all the work.
void TphotTransparency::removeFilmBase(std::span<uint16_t> samples)
{
    if (m_analysis.isFadedColor())
        return;
    // Fetched anew for each block, so that changed adjustments or hues take effect.
    const auto [red, green, blue] = m_analysis.getChannelWhitePoints();
    m_surround.setFilmBase(red, green, blue);
    m_surround.applyPixels(m_midtoneCurve, samples);
}

}  // namespace dravix
