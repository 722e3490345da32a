/*
 * Inverts pixels by complementing their bits, or inverts the palette if the image is a palette
 * image. preInit reduces the two settings to m_bypass, which postInit, onLinesAfter and probePixel
 * then obey. The output format points at m_invertedPalette while an inverted palette is in use,
 * and usePalette announces each switch.
 */
#include "stages/tone/negative.h"

namespace dravix {
namespace {

constexpr int kPaletteWhite = 255;

// The types whose values are levels, so that the opposite of each is its complement.
constexpr std::array kInvertibleTypes = {kPixelRgb16,    kPixelGrey16,  kPixelRgb8,    kPixelGrey8,
                                         kPixelIndexed4, kPixelBilevel, kPixelHalftone};

template <class Word>
void complement(std::span<Word> words)
{
    for (Word& word : words)
        word = static_cast<Word>(~word);
}

Tpalette inverted(const Tpalette& palette)
{
    Tpalette result;
    for (const Tpalette::Entry& entry : palette.colors())
        result.append(kPaletteWhite - entry.red, kPaletteWhite - entry.green, kPaletteWhite - entry.blue);
    return result;
}

}  // namespace

Tnegative::Tnegative(cParamRoot* root) : TransformSW(root)
{
    m_bypass = true;
    provide({kParamInvertColors, kParamBlackIsZero});
    listenToRecordEvents(*this);
}

ParamValue Tnegative::get(ParamKey key)
{
    switch (key) {
    case kParamInvertColors: return m_settings.invert;
    case kParamBlackIsZero: return m_settings.blackIsZero;
    default: return {};
    }
}

void Tnegative::set(ParamKey key, ParamValue value)
{
    if (key == kParamInvertColors)
        setInvert(value.asBool());
    else if (key == kParamBlackIsZero)
        m_settings.blackIsZero = value.asBool();
}

void Tnegative::setInvert(bool invert)
{
    // Only a palette that this stage put in place is taken back. The input's palette then returns
    // at once, without waiting for the next postInit.
    if (m_settings.invert && !invert && m_outFormat.m_palette == &m_invertedPalette)
        usePalette(m_inFormat.m_palette);
    m_settings.invert = invert;
}

void Tnegative::usePalette(const Tpalette* palette)
{
    m_outFormat.m_palette = palette;
    fire(kParamPaletteReady);
}

void Tnegative::changed(ParamKey key)
{
    if (m_records.handle(*this, key, m_settings))
        fire({kParamInvertColors, kParamBlackIsZero});
}

Status Tnegative::preInit()
{
    // With blackIsZero true and invert false the flags differ, and the stage rests. With both true
    // or both false they agree, and it inverts.
    m_bypass = m_settings.invert != m_settings.blackIsZero;
    return kNoError;
}

Status Tnegative::postInit()
{
    // The output format states the polarity even when the stage is bypassed.
    m_outFormat.m_blackIsZero = m_settings.blackIsZero;
    if (!m_bypass && m_inFormat.m_palette && getParam(kParamImageType) == kImagePalette) {
        // The result is kept in a member because the output format holds just a pointer to it.
        m_invertedPalette = inverted(*m_inFormat.m_palette);
        usePalette(&m_invertedPalette);
    }
    return kNoError;
}

Status Tnegative::onLinesAfter(int& lines, TstripBuf& strip)
{
    // Complementing byte by byte suits 16-bit samples too, as no bit depends on its neighbours:
    // 0x1234 becomes 0xEDCB, which is 65535 less 0x1234.
    if (!m_bypass && std::ranges::count(kInvertibleTypes, m_inFormat.m_type) > 0)
        complement(strip.bytes(0, lines));
    return kNoError;
}

bool Tnegative::probePixel(TpixelSample& sample)
{
    const bool found = TransformSW::probePixel(sample);
    if (found && !m_bypass)
        complement<uint16_t>(sample.toned);
    return found;
}

}  // namespace dravix
