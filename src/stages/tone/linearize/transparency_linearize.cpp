/*
 * Applies the slide tables to colour lines and then pulls dark pixels towards their own luminance.
 * postInit() prepares both steps, because it needs the incoming format to tell whether the stage
 * works at all. The greying comes after the tables, so its limit refers to linearised samples.
 */
#include "stages/tone/linearize/transparency_linearize.h"

namespace dravix {
namespace {

// The threshold is a contrast ratio against white; a smaller one would grey the midtones.
constexpr int kMinDarkThreshold = 11;

// The weight of grey falls from all at black to none at the limit, in sixteenths.
void desaturateDarkPixels(std::span<uint16_t> samples, int luminanceLimit)
{
    constexpr int kWeightBits = 4;
    const int sumLimit = 4 * luminanceLimit;
    for (size_t i = 0; i + kRgbChannels <= samples.size(); i += kRgbChannels) {
        const int sum = samples[i] + 2 * samples[i + 1] + samples[i + 2];
        // The sum counts green twice, hence the limit times four. This test also keeps a limit of
        // zero from reaching the division below, as no sum is less than zero.
        if (sum >= sumLimit)
            continue;
        // With a limit of 436, sumLimit is 1744. The pixel 300, 186, 200 has the sum 872, so its
        // weight is 8 of 16 and its luminance 218, and it becomes 259, 202, 209: half way to grey.
        const int greyWeight = ((sumLimit - sum) << kWeightBits) / sumLimit;
        const int luminance = sum / 4;
        for (uint16_t& sample : samples.subspan(i, kRgbChannels))
            sample = static_cast<uint16_t>(sample + ((luminance - sample) * greyWeight >> kWeightBits));
    }
}

}  // namespace

TtransparencyLinearize::TtransparencyLinearize(cParamRoot* root)
    : Tlinearize(root, {{kParamSlideBlackRed, kParamSlideGainRed, kParamSlideGammaRed},
                        {kParamSlideBlackGreen, kParamSlideGainGreen, kParamSlideGammaGreen},
                        {kParamSlideBlackBlue, kParamSlideGainBlue, kParamSlideGammaBlue}})
{
    follow(kParamSlideBlackCommon, &m_commonBlack);
    follow(kParamSlideCurveShadowLevel, &m_band.m_level);
    follow(kParamSlideCurveShadowWidth, &m_band.m_width);
    follow(kParamSlideLinearMode, &m_eightBitBlack);
}

Status TtransparencyLinearize::postInit()
{
    updateTables();
    readDarkThreshold();
    m_enabled = m_inFormat.hasWorkingColor();
    m_bypass = !m_enabled;
    return kNoError;
}

void TtransparencyLinearize::readDarkThreshold()
{
    const int threshold = truncateTo(getParamDouble(kParamSlideDarkThreshold));
    // Zero switches the greying off. Values from 1 to 10 leave it on with the limit that was last
    // in force; 150 gives a limit of 436.
    m_darkEnabled = threshold != 0;
    if (threshold >= kMinDarkThreshold)
        m_darkScale = kMaxSample / threshold;
}

Status TtransparencyLinearize::onLinesAfter(int& lines, TstripBuf& strip)
{
    if (!m_enabled)
        return kNoError;
    applyRgb(strip, lines);
    if (m_darkEnabled)
        desaturateDarkPixels(strip.samples(0, lines), m_darkScale);
    return kNoError;
}

void TtransparencyLinearize::buildTable(Ttonemap& table, const Response& response, Ttonemap& gammaCurve) const
{
    // The common black is added before the scaling, so it has the same unit as the channel's own:
    // 10 and 2 give level 3072 in the 8-bit mode and level 12 otherwise.
    const double blackLevel = (response.black + m_commonBlack) * (m_eightBitBlack ? TshadowBand::kLevelsPerStep : 1);
    if (m_eightBitBlack)
        removeBlack(table, blackLevel);
    else
        table.setClip(roundHalfUp(blackLevel), kMaxSample);

    applyGammaCurve(table, response.gamma, gammaCurve);
    table.scale(response.gain);

    if (m_eightBitBlack)
        drawShadowBandAboveBlack(table, m_band, blackLevel);
    else
        drawShadowBand(table, m_band);
}

}  // namespace dravix
