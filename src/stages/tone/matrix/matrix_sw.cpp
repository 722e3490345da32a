/*
 * Turns the saturation and matrix mode parameters into the one matrix that the base class applies.
 * Both routes end in setMatrix: a new saturation goes through applySaturation, while a new mode,
 * new luma weights or recalled settings go through buildMatrix. All of them share m_settings,
 * which also holds the enhancement offset apart from the saturation.
 */
#include "stages/tone/matrix/matrix_sw.h"

namespace dravix {
namespace {

constexpr double kMaxSaturation = 1.5;
constexpr double kNeutralSaturationAbove = 0.995;
constexpr double kEnhancedColorOffset = 0.15;

Tmatrix3 saturationMatrix(double saturation)
{
    Tmatrix3 matrix;
    matrix.setSaturation(saturation);
    return matrix;
}

// Gives all three channels the same mix.
Tmatrix3 greyMatrix(const std::array<double, 3>& weights)
{
    const auto [red, green, blue] = weights;
    return Tmatrix3({red, green, blue, red, green, blue, red, green, blue});
}

}  // namespace

TmatrixSW::TmatrixSW(cParamRoot* root, double neutralBelow) : TmatrixMult(root), m_neutralBelow(neutralBelow)
{
    provide({kParamSaturation, kParamMatrixMode});
    listen(kParamResetSaturation);
    listenSync(kParamEnhancedColorEnabled);
    listenToRecordEvents(*this);
}

ParamValue TmatrixSW::get(ParamKey key)
{
    switch (key) {
    case kParamSaturation: return ParamValue::fromDouble(m_settings.saturation);
    case kParamMatrixMode: return m_settings.matrixMode;
    default: return {};
    }
}

void TmatrixSW::set(ParamKey key, ParamValue value)
{
    if (key == kParamSaturation)
        setSaturation(value.asDouble());
    else if (key == kParamMatrixMode)
        setMatrixMode(value.asInt());
}

void TmatrixSW::changed(ParamKey key)
{
    if (key == kParamEnhancedColorEnabled) {
        m_settings.saturationOffset = getParam(key) == 1 ? kEnhancedColorOffset : 0.0;
        // Setting the stored saturation again brings the new offset into the matrix.
        setSaturation(m_settings.saturation);
    } else if (key == kParamResetSaturation && m_settings.saturation != 1.0) {
        setSaturation(1.0);
        fire(kParamSaturation);
    } else if (m_records.handle(*this, key, m_settings)) {
        applyRecalledSettings();
    }
}

void TmatrixSW::applyRecalledSettings()
{
    // The recalled mode is in m_settings by now, so setMatrixMode would see no change and build
    // nothing.
    buildMatrix();
    setParamDouble(kParamSaturation, m_settings.saturation);
    setParam(kParamMatrixMode, m_settings.matrixMode);
}

void TmatrixSW::setSaturation(double saturation)
{
    // Both bounds are exclusive: with an upper bound of 1.005, 0.997 is stored as 1.0, but 0.995
    // stays as it is.
    const bool neutral = saturation > kNeutralSaturationAbove && saturation < m_neutralBelow;
    m_settings.saturation = neutral ? 1.0 : std::clamp(saturation, 0.0, kMaxSaturation);
    // The offset goes into the matrix but not into the stored value. A saturation of 1.4 with the
    // offset of 0.15 makes 1.55, which is cut to 1.5.
    applySaturation(saturationMatrix(std::min(m_settings.saturation + m_settings.saturationOffset, kMaxSaturation)));
}

void TmatrixSW::applySaturation(const Tmatrix3& saturation)
{
    // In the grey modes the value is only stored, and colorMatrix picks it up on the return to
    // VN_RGB_CHANNEL.
    if (m_settings.matrixMode == VN_RGB_CHANNEL)
        setMatrix(saturation);
}

Tmatrix3 TmatrixSW::colorMatrix() const { return saturationMatrix(m_settings.saturation); }

void TmatrixSW::setMatrixMode(int32_t mode)
{
    if (std::exchange(m_settings.matrixMode, mode) != mode)
        buildMatrix();
}

void TmatrixSW::setLumaWeights(std::span<const double, 3> weights)
{
    std::ranges::copy(weights, m_lumaWeights.begin());
    buildMatrix();
}

void TmatrixSW::buildMatrix()
{
    switch (m_settings.matrixMode) {
    case VN_RGB_CHANNEL: return setMatrix(colorMatrix());
    case VN_NTSC_GRAY_CHANNEL: return setMatrix(greyMatrix(m_lumaWeights));
    // Weights of 1, 0, 0 copy the red sample into all three outputs.
    case VN_RED_CHANNEL: return setMatrix(greyMatrix({1, 0, 0}));
    case VN_GREEN_CHANNEL: return setMatrix(greyMatrix({0, 1, 0}));
    case VN_BLUE_CHANNEL: return setMatrix(greyMatrix({0, 0, 1}));
    case VN_PASSTHRU_CHANNEL: return setMatrix({});
    // An unknown mode leaves the previous matrix in force.
    default: return;
    }
}

}  // namespace dravix
