/*
 * Keeps two skew angles current from bus events and, in an output run, turns the image by them.
 * set() and changed() store into m_settings; postInit() reads it at the start of a pass, sizes the
 * output, puts the turn into m_turn and calls beginTurning(). Where it returns before that, lines
 * pass unchanged. writeLines() takes the turn from m_turn, so an angle that changes later waits
 * for the next pass.
 */
#include "stages/geometry/small_angle_rotate.h"

#include <cmath>
#include <utility>

#include "pipeline/straightening.h"
#include "stages/geometry/band_stage.h"

namespace dravix {
namespace {

// Sizes and samples are truncated, so the last digits of these show in the image.
constexpr double kBoxRadiansPerDegree = 0.017453292222222222;
constexpr double kTurnRadiansPerDegree = 0.017453292500000002;
constexpr double kRightAngle = 1.570796327;  // radians

// By how much the box around the turned image is wider and higher than the image.
Tpoint growthUnderTurn(const TimageFormat& format, double degrees)
{
    const double radians = degrees * kBoxRadiansPerDegree;
    const double cosine = std::abs(std::cos(radians));
    const double sine = std::abs(std::cos(kRightAngle - radians));
    // For 1000 by 800 pixels at 2 degrees the box is 999.39 + 27.92 wide, rounded to 1027, and
    // 34.90 + 799.51 high, rounded to 834, so the growth is 27 and 34. As both factors are taken
    // without their sign, -2 degrees gives the same.
    return {roundHalfUp(cosine * format.m_width + sine * format.m_height) - format.m_width,
            roundHalfUp(sine * format.m_width + cosine * format.m_height) - format.m_height};
}

// The output starts `growth` inside that box, in which the image is centred to a whole pixel.
BilinearTurn turnAboutCentre(const TimageFormat& format, double degrees, Tpoint growth)
{
    const double radians = degrees * kTurnRadiansPerDegree;
    const Tpoint centre{format.m_width / 2, format.m_height / 2};
    // The box centre lies half a growth further on, and the output's origin a whole growth. With a
    // width of 1000 and a growth of 27 that is 500 + 13 - 27 = 486, the middle of the 973 columns
    // put out.
    const Tpoint outputCentre{centre.x + growth.x / 2 - growth.x, centre.y + growth.y / 2 - growth.y};
    return {.cosine = std::cos(radians),
            .sine = std::sin(radians),
            .sourceCentreX = static_cast<double>(centre.x),
            .sourceCentreY = static_cast<double>(centre.y),
            .outputCentreX = static_cast<double>(outputCentre.x),
            .outputCentreY = static_cast<double>(outputCentre.y),
            .extendsLeadingEdges = true};
}

}  // namespace

TsmallAngleRotate::TsmallAngleRotate(cParamRoot* root) : TwholeImageStage(root)
{
    provide({kParamSkewAngle, kParamSkewEnabled, kParamSkewExtra, kParamSkewChanged});
    listen({kParamResetRotation, kParamPreview, kParamPublishScanArea, kParamMirror, kParamResetMirror});
    m_source.listen(*this);
    listenToRecordEvents(*this);
}

ParamValue TsmallAngleRotate::get(ParamKey key)
{
    switch (key) {
    case kParamSkewAngle: return ParamValue::fromDouble(m_settings.angle);
    case kParamSkewExtra: return ParamValue::fromDouble(m_settings.extraAngle);
    default: return {};
    }
}

void TsmallAngleRotate::set(ParamKey key, ParamValue value)
{
    if (!isStraighteningOn(*this))
        return;
    switch (key) {
    case kParamSkewAngle: m_settings.angle = value.asDouble(); break;
    // This key adds to the angle, where kParamSkewAngle replaces it.
    case kParamSkewEnabled: m_settings.angle += value.asDouble(); break;
    case kParamSkewExtra: m_settings.extraAngle = value.asDouble(); break;
    default: return;
    }
    // Takes off one revolution, so 350 plus 20 is kept as 10; postInit() reduces what is still
    // larger.
    if (m_settings.angle >= 360)
        m_settings.angle -= 360;
}

void TsmallAngleRotate::changed(ParamKey key)
{
    // A photo's skew on one source says nothing of what lies on another.
    if (m_source.heard(key, *this)) {
        // The mirror state must survive, or followMirror() would see a change where there was none
        // and negate the new angles.
        m_settings = {.mirrored = m_settings.mirrored};
        return;
    }
    switch (key) {
    case kParamResetRotation:
    case kParamPreview: m_settings = {}; break;
    case kParamPublishScanArea: m_settings.useExtra = m_settings.extraAngle != 0; break;
    case kParamMirror:
    case kParamResetMirror: followMirror(); break;
    default:
        if (m_records.handle(*this, key, m_settings))
            fire({kParamSkewAngle, kParamSkewExtra});
    }
}

void TsmallAngleRotate::followMirror()
{
    const bool mirrored = getParamBool(kParamMirror);
    // Only a real change negates: 3 degrees become -3 when the mirror goes on, and a repeated
    // event leaves them so.
    if (std::exchange(m_settings.mirrored, mirrored) != mirrored) {
        m_settings.angle = -m_settings.angle;
        m_settings.extraAngle = -m_settings.extraAngle;
    }
}

Status TsmallAngleRotate::postInit()
{
    if (isTooSmall(m_inFormat))
        return kProgrammerError;
    const double degrees = std::fmod(m_settings.angle + (m_settings.useExtra ? m_settings.extraAngle : 0), 360);
    if (degrees == 0 || getParam(kParamRunState) != kRunOutput || getParam(kParamFinalResolution) > kMaxTurnDpi ||
        !m_inFormat.hasWorkingSamples())
        return kNoError;

    // Of a long, narrow image nothing would be left.
    const Tpoint growth = growthUnderTurn(m_inFormat, degrees);
    // 4000 by 200 pixels at 3 degrees grow by 5 and 209, which would leave a height of -9.
    const int32_t width = m_inFormat.m_width - growth.x;
    const int32_t height = m_inFormat.m_height - growth.y;
    if (std::min(growth.x, growth.y) < 0 || std::min(width, height) < kMinImageExtent)
        return kNoError;

    m_turn = turnAboutCentre(m_inFormat, degrees, growth);
    return beginTurning(width, height);
}

void TsmallAngleRotate::writeLines(const TstripBuf& image, int firstLine, int count, const TstripBuf& strip)
{
    // m_turn already includes the extra angle, so clearing the flag does not affect this image,
    // only the next pass.
    m_settings.useExtra = false;
    const Trect whole{0, 0, m_inFormat.m_height, m_inFormat.m_width};
    for (int y = 0; y < count; ++y)
        turnLine(strip.lineSamples(y), firstLine + y, image, whole, m_turn);
}

}  // namespace dravix
