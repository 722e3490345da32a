/*
 * Builds the three tables for negatives before each pass and leaves their use to the base classes.
 * With no grey response there is no master table, so grey lines pass unchanged.
 */
#include "stages/tone/linearize/negative_linearize.h"

namespace dravix {
namespace {

constexpr double kLevelsPerTwelveBitLevel = 65536.0 / 4095.0;

}  // namespace

TnegScanLinearize::TnegScanLinearize(cParamRoot* root)
    : Tlinearize(root, {{kParamNegBlackRed, kParamNegGainRed, kParamNegGammaRed},
                        {kParamNegBlackGreen, kParamNegGainGreen, kParamNegGammaGreen},
                        {kParamNegBlackBlue, kParamNegGainBlue, kParamNegGammaBlue}})
{
    follow(kParamNegLinearMode, &m_twelveBitBlack);
}

Status TnegScanLinearize::preInit()
{
    updateTables();
    return Tlinearize::preInit();
}

void TnegScanLinearize::buildTable(Ttonemap& table, const Response& response, Ttonemap& gammaCurve) const
{
    if (m_twelveBitBlack) {
        // A black value of 100 is 1600.39 on the 16-bit scale, which removeBlack() cuts to 1600.
        removeBlack(table, response.black * kLevelsPerTwelveBitLevel);
        applyGammaCurve(table, response.gamma, gammaCurve);
        table.scale(response.gain);
    } else {
        removeBlack(table, response.black);
        table.scale(response.gain);
        applyGammaCurve(table, response.gamma, gammaCurve);
    }
}

}  // namespace dravix
