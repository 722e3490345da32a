// The calibration and tuning blocks that the simulated scanner hands out. All start neutral: they leave a picture as it
// is. A block set to {} is not valid, and an empty list is none.
#pragma once

#include <vector>

#include "dravix/driver.h"

namespace dravix::simulated {

// The inner braces fill the part that is also handed out as TlinearCaps; the last 0 belongs to the
// longer form alone.
inline constexpr TlinearCaps10 kNeutralLinear{{1, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, 0}, 0};
// Ones on the diagonal give each channel back unchanged: (10, 20, 30) stays (10, 20, 30). Being
// symmetric, it reads the same by rows or by columns.
inline constexpr TcolorMatrixCaps kIdentityMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
// Only the leading 1 sets this apart from {}, which would not be valid.
inline constexpr TsharpenCaps kNoSharpening{1, {0, 0, 0, 0, 0}, 0, 0, 0, {}};
inline constexpr TfilterCaps kPlainFilters{1, 0, 0, {0.5, 1, 1.5, 2, 2.5}, {4, 4, 5, 5, 5}, 5, 1, 0, 70, 1};

// CalibratedDriver's getters name these fields as their sources, so a field renamed here has to be
// renamed there. With a default for each, a description need only set what differs.
struct Calibration {
    // The lid levels in here are not used; see Description::lidLevel.
    TdeviceDefaults defaults{.m_valid = 1,
                             .m_contoneResolution = 200,
                             .m_adapterResolution = 1200,
                             .m_negativeCapable = 1,
                             .m_templateMirror = 0,
                             .m_blackWhiteChannel = TdataTypeRecord::kLuminance,
                             .m_printWhiteTarget = 1200,
                             .m_printBlackOffset = 1000,
                             .m_srgb = 0,
                             .m_enhancedColor = 0,
                             .m_lidLevel = 0,
                             .m_lidLevelAdf = 0};
    bool deepVariants = false;

    // Kept in the version 10 form, from which the older getters are answered too.
    TlinearCaps10 printLinear = kNeutralLinear, printLinearDeep = kNeutralLinear, printLinearAdf = kNeutralLinear;
    TlinearCaps10 slideLinear = kNeutralLinear, negLinear = kNeutralLinear, linearSet3 = kNeutralLinear;
    TshadowBandCaps2 shadowBands{{1, {}, {}, 0}, {}};
    // The weights add up to 1, so grey keeps its level: 100 in each channel gives 30 + 59 + 11 =
    // 100.
    TgrayWeightCaps grayWeights{1, {0.30, 0.59, 0.11}, 0, 1, 1};

    TcolorMatrixCaps colorMatrix = kIdentityMatrix, colorMatrixDeep = kIdentityMatrix;
    TcolorMatrixCaps colorMatrixAdf = kIdentityMatrix, colorMatrixAdfDeep = kIdentityMatrix;
    TcolorMatrixCaps slideMatrix = kIdentityMatrix, interImageMix = kIdentityMatrix;
    // Starts as {}, and so not valid, unlike the matrices above.
    TinterImageCaps interImage{};

    TsharpenCaps sharpen = kNoSharpening, sharpenDeep = kNoSharpening;
    TsharpenCaps sharpenPos = kNoSharpening, sharpenNeg = kNoSharpening;
    TfilterCaps filter = kPlainFilters, filterPos = kPlainFilters, filterNeg = kPlainFilters;
    TsoftenCaps soften{1, {}, 0, 0};

    // The second is the answer when GetStreakMode is given an adapter other than 0.
    int32_t streakMode = 0, streakModeAdapter = 0;
    std::vector<TstreakRuleRecord> streakRules, streakRulesPos, streakRulesNeg;
    std::vector<TdustRuleRecord> dustRules, dustRulesPos, dustRulesNeg, dustRulesLarge;

    std::vector<TbedRegionRecord> bedRegions;
    TdeviceRect deviceRect{}, deviceRect2{};
};

}  // namespace dravix::simulated
