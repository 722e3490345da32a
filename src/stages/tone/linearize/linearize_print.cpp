/*
 * Builds the four print tables, the fourth of which serves grey lines as the master table. Each
 * pass first brings the tables up to date and then decides from the colour responses whether the
 * stage has work to do. A linear mode on the bus chooses between two ways of building a table.
 */
#include "stages/tone/linearize/linearize_print.h"

namespace dravix {
namespace {

// Takes 255 to the greatest sample.
constexpr double kLevelsPerEightBitLevel = 257.0;

}  // namespace

TlinearizePrint::TlinearizePrint(cParamRoot* root)
    : Tlinearize(root, {{kParamPrintBlackRed, kParamPrintGainRed, kParamPrintGammaRed},
                        {kParamPrintBlackGreen, kParamPrintGainGreen, kParamPrintGammaGreen},
                        {kParamPrintBlackBlue, kParamPrintGainBlue, kParamPrintGammaBlue},
                        {kParamPrintBlackGrey, kParamPrintGainGrey, kParamPrintGammaGrey}})
{
    follow(kParamPrintCurveShadowLevel, &m_band.m_level);
    follow(kParamPrintCurveShadowWidth, &m_band.m_width);
    follow(kParamPrintLinearMode, &m_eightBitBlack);
}

Status TlinearizePrint::preInit()
{
    updateTables();
    // Gains, the grey response and the band alone are no reason to work.
    m_bypass = std::ranges::all_of(responses().first(m_channelMaps.size()),
                                   [](const Response& response) { return response.gamma == 1 && response.black == 0; });
    // Set anew in each pass, since offerControl() clears it when the device takes the tables.
    m_enabled = !m_bypass;
    return kNoError;
}

void TlinearizePrint::buildTable(Ttonemap& table, const Response& response, Ttonemap& gammaCurve) const
{
    if (m_eightBitBlack) {
        // A black value of 10 becomes level 2560 here, but 2570 in the other branch.
        const double blackLevel = response.black * TshadowBand::kLevelsPerStep;
        removeBlack(table, blackLevel);
        applyGammaCurve(table, response.gamma, gammaCurve);
        table.scale(response.gain);
        // The band comes last in both branches, because it joins on to the finished curve, gain
        // included.
        drawShadowBandAboveBlack(table, m_band, blackLevel);
    } else {
        removeBlack(table, response.black * kLevelsPerEightBitLevel);
        table.applyGamma(response.gamma);
        table.scale(response.gain);
        drawShadowBand(table, m_band);
    }
}

}  // namespace dravix
