/*
 * Turns lines of 16-bit samples into one palette index a pixel. formatChanged announces the
 * indexed output, postInit builds the inverse map and a TerrorDiffuser for the pass, pull feeds it
 * line by line, and postClose drops it. Whether m_diffuser holds a value decides if pull diffuses
 * or leaves the lines to the base class.
 */
#include "stages/tone/palette/diffusion.h"

#include "platform/screen.h"

namespace dravix {
namespace {

constexpr int kSampleLevelsPerPaletteLevel = 256;

}  // namespace

Tdiffusion::Tdiffusion(cParamRoot* root) : TransformSW(root)
{
    m_bypass = true;
    m_palette.makeHalftone();
    provide({kParamDiffusionNoise, kParamDiffusionMode, kParamDiffusionPalette, kParamDiffusionIndexMap,
             kParamDiffusionMapPalette, kParamLogPalette});
    listen(kParamImageType);
}

ParamValue Tdiffusion::get(ParamKey key)
{
    switch (key) {
    case kParamDiffusionNoise: return m_noiseMask;
    case kParamDiffusionMode: return m_serpentine;
    case kParamDiffusionPalette: return &m_palette;
    // The map and its palette are rebuilt on each request, so they match m_palette as it is now.
    // The caller gets a pointer to a member, whose contents change with the next build.
    case kParamDiffusionMapPalette: buildColorMap(); return &m_indexPalette;
    case kParamDiffusionIndexMap: buildColorMap(); return &m_colorMap;
    case kParamLogPalette: return m_logPalette ? &*m_logPalette : nullptr;
    default: return {};
    }
}

void Tdiffusion::set(ParamKey key, ParamValue value)
{
    if (key == kParamDiffusionNoise)
        m_noiseMask = static_cast<uint16_t>(value.asInt());
    else if (key == kParamDiffusionMode)
        m_serpentine = value.asBool();
}

std::optional<int32_t> Tdiffusion::screenColors() const { return platform::screenColors(); }

bool Tdiffusion::screenHasPalette()
{
    // A negative count means that the screen has no palette.
    if (const std::optional<int32_t> colors = screenColors())
        m_screenHasPalette = *colors >= 0 && *colors <= Tpalette::kCapacity;
    return m_screenHasPalette;
}

void Tdiffusion::buildColorMap()
{
    m_colorMap.build(m_palette);
    placeColorsByIndex();
}

void Tdiffusion::buildGrayMap()
{
    // The threshold is scaled from sample levels to palette levels: 32768 becomes 128.
    m_grayMap.build(m_palette, getParam(kParamBlackWhiteThreshold) / kSampleLevelsPerPaletteLevel);
    placeColorsByIndex();
}

void Tdiffusion::placeColorsByIndex()
{
    m_indexPalette.m_count = m_palette.m_count;
    // The diffuser looks colours up by the index that the map returns, so position and index must
    // agree here.
    for (const Tpalette::Entry& entry : m_palette.colors())
        m_indexPalette.m_entries[entry.index] = entry;
}

Status Tdiffusion::formatChanged()
{
    // Starting from the upstream format each time clears an indexed type set earlier, which
    // matters once the stage no longer diffuses.
    m_inFormat = m_outFormat = m_upstream->getOutputFormat();
    if (canDiffuse()) {
        m_outFormat.setType(kPixelIndexed8);
        m_outFormat.m_palette = &m_palette;
    }
    return m_downstream ? m_downstream->formatChanged() : kNoError;
}

Status Tdiffusion::postInit()
{
    // An early return below must not leave the diffuser of an earlier pass, or pull would go on
    // using it.
    m_diffuser.reset();
    if (Status status = formatChanged(); status != kNoError || !canDiffuse())
        return status;

    if (m_inFormat.hasWorkingColor())
        buildColorMap();
    else
        buildGrayMap();
    // In preview mode the noise is centred: a mask of 15 gives an offset of 7, and so noise from
    // -7 to 8. Otherwise it only ever brightens.
    const auto noiseOffset = static_cast<uint16_t>(getParamBool(kParamPreviewMode) ? m_noiseMask / 2 : 0);
    m_diffuser.emplace(static_cast<size_t>(m_inFormat.m_width) * m_inFormat.m_channels,
                       TerrorDiffuser::Options{m_serpentine, m_noiseMask, noiseOffset});
    return kNoError;
}

Status Tdiffusion::pull(int& lines, TstripBuf& strip)
{
    if (!m_diffuser)
        return TransformSW::pull(lines, strip);
    // The input needs a strip of its own, since its 16-bit samples take more room than the indexes
    // written to the output.
    if (Status status = pullInto(lines, m_inStrip))
        return status;

    for (int y = 0; y < lines; ++y) {
        if (m_inFormat.hasWorkingColor())
            m_diffuser->diffuseLine(m_inStrip.lineSamples(y), m_colorMap, m_indexPalette, strip.line(y));
        else
            m_diffuser->diffuseLine(m_inStrip.lineSamples(y), m_grayMap, m_indexPalette, strip.line(y));
    }
    return kNoError;
}

Status Tdiffusion::postClose()
{
    m_diffuser.reset();
    m_inStrip.release();
    return kNoError;
}

}  // namespace dravix
