/*
 * Answers four density keys from the negative analysis, passes the other keys to the base stage,
 * and gathers the pixels the analysis works on. For each pass preInit() hands over the film type
 * before the base draws the tables. Each band is then made grey if the film is monochrome, and
 * goes on to the base, which calls accumulate() before it tones the lines.
 */
#include "analysis/exposure/negative/negative_stage.h"

namespace dravix {
namespace {

constexpr size_t kChannels = 3;

// Around the middle of the frame, one pixel in so many is counted.
constexpr int kSurroundSampling = 5;

constexpr std::array<ParamKey, TautoColorNegative::kDensityOffsets> kDensityOffsetKeys = {
    kParamNegativeValue1, kParamNegativeValue2, kParamNegativeValue3, kParamNegativeValue4};

std::optional<size_t> densityOffsetOf(ParamKey key)
{
    // A key that is not in the table makes find() return the end, so the index equals the size and
    // the result is empty.
    const size_t index = std::ranges::find(kDensityOffsetKeys, key) - kDensityOffsetKeys.begin();
    return index < kDensityOffsetKeys.size() ? std::optional(index) : std::nullopt;
}

void rgbToGray(std::span<uint16_t> samples)
{
    // Green counts double: 100, 200, 400 becomes (100 + 400 + 400) / 4 = 225. The sum is complete
    // before any of the three samples is overwritten.
    for (size_t i = 0; i + kChannels <= samples.size(); i += kChannels)
        samples[i] = samples[i + 1] = samples[i + 2] = (samples[i] + 2 * samples[i + 1] + samples[i + 2]) / 4;
}

}  // namespace

TphotNeg::TphotNeg(cParamRoot* root)
    : Tphoto(root, kMidtoneHue), m_analysis(root, getParamDouble(kParamNegativeAnalysisParam))
{
    for (ParamKey key : kDensityOffsetKeys)
        provide(key);
    // Calls the virtual analysis(), so it has to wait until m_analysis is built.
    registerKeys();
}

ParamValue TphotNeg::get(ParamKey key)
{
    if (const auto offset = densityOffsetOf(key))
        return ParamValue::fromDouble(m_analysis.densityOffset(*offset));
    return Tphoto::get(key);
}

void TphotNeg::set(ParamKey key, ParamValue value)
{
    if (const auto offset = densityOffsetOf(key))
        return m_analysis.setDensityOffset(*offset, value.asDouble());
    Tphoto::set(key, value);
}

void TphotNeg::changed(ParamKey key)
{
    // With faded colour on, a new selection asks for a fresh analysis, and the base does not see
    // the key.
    if (key == kParamSelectionBounds && getParamBool(kParamAutoFadedColorEnabled))
        m_pending = {.exposure = getParamBool(kParamAutoExposureEnabled),
                     .color = getParamBool(kParamAutoColorEnabled)};
    else
        Tphoto::changed(key);
}

// The device cannot make the lines grey ahead of its tables.
Offer TphotNeg::offerControl(TscanControl& control)
{
    return m_monochromeFilm ? Offer::kPassOn : Tphoto::offerControl(control);
}

Status TphotNeg::preInit()
{
    m_analysis.setMonochrome(m_monochromeFilm);
    return Tphoto::preInit();
}

Status TphotNeg::onLinesAfter(int& lines, TstripBuf& strip)
{
    // The base counts no lines here, so postClose() leaves a pending request alone.
    if (!m_enabled || isScanningPreview())
        return kNoError;
    if (m_monochromeFilm && m_inFormat.hasWorkingColor())
        rgbToGray(strip.samples(0, lines));
    return Tphoto::onLinesAfter(lines, strip);
}

// The middle of the frame weighs most, but bare film may show anywhere.
void TphotNeg::accumulate(int lines, const TstripBuf& strip)
{
    if (!m_inFormat.hasWorkingColor())
        return accumulateGray(lines, strip);

    // Counts only pixels outside the middle, across the lines of one band: the 5th, 10th and 15th
    // are added, those between are merely offered as film base.
    int surroundPixels = 0;
    for (int y = 0; y < lines; ++y) {
        const std::span<const uint16_t> line = strip.lineSamples(y);
        const ColumnRange frame = columnsOf(m_analysisRect, y);
        const ColumnRange middle = columnsOf(m_innerRect, y);
        for (int x = frame.first; x < frame.end; ++x) {
            const TrgbMaxList::Pixel pixel = {line[x * kChannels], line[x * kChannels + 1], line[x * kChannels + 2]};
            if ((x >= middle.first && x < middle.end) || ++surroundPixels % kSurroundSampling == 0)
                m_analysis.addPixel(pixel);
            else
                m_analysis.offerAsFilmBase(pixel);
        }
    }
}

void TphotNeg::accumulateGray(int lines, const TstripBuf& strip)
{
    for (int y = 0; y < lines; ++y)
        for (uint16_t level : columnsOf(m_innerRect, y).of(strip.lineSamples(y), 1))
            m_analysis.addPixel({level, level, level});
}

}  // namespace dravix
