/*
 * Settles which pixel type to ask of the device and what to do when another arrives. Changes of
 * image type, source or depth update m_settings; preInit() derives the pixel type afresh for the
 * pass, offerControl() writes it into the device's control, and postInit() compares it with the
 * format that really comes in. Only where colour comes although grey was wanted does pull()
 * convert lines; otherwise they pass straight through.
 */
#include "stages/tone/image_type.h"

#include "pipeline/scan_control.h"

namespace dravix {
namespace {

// Above this the image is enlarged in software.
constexpr int kMaxDeviceBilevelDpi = 1200;

struct PixelTypes {
    PixelType grey, color;
};

// Depths between the steps fall to the lower type: 14 bits give the 12-bit types, and only 16 or
// more give the 16-bit ones.
PixelTypes deviceTypes(bool deepPixel, int bitDepth)
{
    if (!deepPixel)
        return {kPixelGrey8, kPixelRgb8};
    if (bitDepth < 12)
        return {kPixelGrey10BigEndian, kPixelRgb10BigEndian};
    if (bitDepth < 16)
        return {kPixelGrey12BigEndian, kPixelRgb12BigEndian};
    return {kPixelGrey16, kPixelRgb16};
}

void keepGreen(std::span<const uint16_t> color, std::span<uint16_t> grey)
{
    // The grey span sets the length, so the colour span must hold three samples for each grey one:
    // grey sample 2 comes from colour sample 7.
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = color[kRgbChannels * i + 1];
}

}  // namespace

Timtyp::Timtyp(cParamRoot* root) : TransformSW(root)
{
    provide(kParamImageType);
    listen({kParamDeepPixelActive, kParamSourceIsColor});
    listenToRecordEvents(*this);
}

ParamValue Timtyp::get(ParamKey key) { return key == kParamImageType ? m_settings.imageType : 0; }

void Timtyp::set(ParamKey key, ParamValue value)
{
    if (key != kParamImageType)
        return;
    m_settings.imageType = value.asInt();
    demoteColorOfGreySource();
}

void Timtyp::changed(ParamKey key)
{
    if (key == kParamDeepPixelActive) {
        m_deepPixel = getParamBool(key);
        choosePixelType();
    } else if (key == kParamSourceIsColor) {
        // A new source is announced whether or not it changes the type, so that what depends on the type is redone.
        demoteColorOfGreySource();
        m_notice.post(*this);
    } else if (m_records.handle(*this, key, m_settings)) {
        fire(kParamImageType);
    }
}

void Timtyp::demoteColorOfGreySource()
{
    // This goes one way: the colour type is overwritten, so a colour source that follows does not
    // bring it back.
    if (isColorKind(m_settings.imageType) && !getParamBool(kParamSourceIsColor))
        m_settings.imageType = kImageGrey;
}

void Timtyp::choosePixelType()
{
    // Bilevel asks for 8-bit grey even when deep pixels are active. A type that fits none of the
    // branches keeps the earlier pixel type.
    const PixelTypes types = deviceTypes(m_deepPixel, getParam(kParamHwBitDepth));
    if (isBilevelKind(m_settings.imageType))
        m_settings.pixelType = kPixelGrey8;
    else if (m_settings.imageType == kImageGrey)
        m_settings.pixelType = types.grey;
    else if (isColorKind(m_settings.imageType))
        m_settings.pixelType = types.color;
}

bool Timtyp::wantsGrey() const
{
    TimageFormat wanted;
    wanted.setType(m_settings.pixelType);
    return wanted.m_channels == 1;
}

Status Timtyp::preInit()
{
    // Cleared for each pass, because offerControl() blocks other controls until the pixel type has
    // been handed over, and a flag left from the last pass would let them through early.
    m_handedOver = false;
    choosePixelType();
    return kNoError;
}

// Turning and enlarging need grey levels, so the threshold behind this stage must not move to the device then.
bool Timtyp::needsContoneGeometry() const
{
    return getParamBool(kParamRotateTo90) || getParamBool(kParamSkewExtra) || getParamBool(kParamSkewAngle) ||
           getParam(kParamFinalResolution) > kMaxDeviceBilevelDpi;
}

Offer Timtyp::offerControl(TscanControl& control)
{
    if (isBilevelKind(m_settings.imageType) && needsContoneGeometry())
        return Offer::kBlocked;
    if (auto* device = dynamic_cast<TimtypControl*>(&control)) {
        device->m_pixelType = m_settings.pixelType;
        m_handedOver = true;
    }
    return m_handedOver ? Offer::kPassOn : Offer::kBlocked;
}

Offer Timtyp::offerCompression(TcompressionControl& control)
{
    const bool codedColor = control.m_requestedType == kPixelRgb8Coded || control.m_requestedType == kPixelBgr8Coded;
    if (codedColor && wantsGrey() && m_settings.pixelType != kPixelGrey16)
        control.m_requestedType = kPixelGrey8Coded;
    return Offer::kPassOn;
}

Status Timtyp::postInit()
{
    m_bypass = !m_inFormat.hasWorkingColor() || !wantsGrey();
    if (!m_bypass)
        m_outFormat.setType(kPixelGrey16);
    return kNoError;
}

Status Timtyp::pull(int& lines, TstripBuf& strip)
{
    if (m_bypass)
        return TransformSW::pull(lines, strip);
    if (Status status = pullInto(lines, m_strip))
        return status;
    // The pull takes `lines` by reference, so the conversion goes by the count as it stands
    // afterwards.
    keepGreen(m_strip.samples(0, lines), strip.samples(0, lines));
    return kNoError;
}

Status Timtyp::postClose()
{
    m_notice.passEnded(*this);
    m_strip.release();
    return kNoError;
}

}  // namespace dravix
