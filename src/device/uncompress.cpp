#include "device/uncompress.h"

#include "device/device_lut.h"
#include "pipeline/srgb_curve.h"

namespace dravix {
namespace {

PixelType uncoded(PixelType type)
{
    switch (type) {
    case kPixelRgb8Coded: return kPixelRgb8;
    case kPixelBgr8Coded: return kPixelBgr8;
    case kPixelGrey8Coded: return kPixelGrey8;
    default: return type;
    }
}

// Replaces the steep dark end of a curve by a straight line, so that no codes are spent on noise.
void limitDarkSlope(Ttonemap& curve)
{
    const int last = curve.size() - 1;
    const int black = curve[0] < curve[last] ? 0 : kMaxSample;
    int start = 0;
    while (start < last - 1 && curve[start + 1] == black)
        ++start;
    int end = start + 1;
    while (end < last && std::abs(curve[end] - black) > kDeviceMaxSlope * (end - start))
        ++end;
    curve.drawSegment(start, black, end, curve[end]);
}

}  // namespace

Status TunCompress::preInit()
{
    m_compression.m_accepted = false;
    m_compression.m_curve.assign(standardCurve());
    return Tconv12::preInit();
}

Status TunCompress::postInit()
{
    if (isCoded(m_inFormat.m_type))
        setCodingCurve(curveInDevice());
    return Tconv12::postInit();
}

Offer TunCompress::offerControl(TscanControl& control)
{
    if (auto* imageType = dynamic_cast<TimtypControl*>(&control))
        return negotiateType(*imageType);
    if (auto* tables = dynamic_cast<TlutControl*>(&control))
        return fillTables(*tables);
    return Offer::kPassOn;
}

Offer TunCompress::negotiateType(TimtypControl& control)
{
    if (!isCoded(control.m_pixelType)) {
        m_deviceCurve = false;
        return Offer::kPassOn;
    }

    m_compression.m_curve.setIdentity();
    m_compression.m_requestedType = control.m_pixelType;
    // The stage right behind this one is never asked, and no answer ends the walk.
    Offer lastAnswer = Offer::kPassOn;
    for (Transform* stage = m_downstream ? m_downstream->downstream() : nullptr; stage; stage = stage->downstream())
        lastAnswer = stage->offerCompression(m_compression);

    control.m_pixelType = m_compression.m_requestedType;
    if (m_compression.m_accepted) {
        m_deviceCurve = false;
        control.m_pixelType = uncoded(control.m_pixelType);
    }
    // No later work may move to the device ahead of the expansion.
    return m_deviceCurve ? Offer::kBlocked : lastAnswer;
}

Offer TunCompress::fillTables(TlutControl& control)
{
    const bool srgb = getParamBool(kParamDeviceSrgb);
    Ttonemap& curve = m_compression.m_curve;
    if (srgb)
        curve.assign(srgbCurve());
    else if (m_deviceCurve)
        limitDarkSlope(curve);
    else
        curve.setIdentity();

    for (Ttonemap& table : control.m_tables)
        table.assign(curve);
    return srgb || m_deviceCurve ? Offer::kStop : Offer::kPassOn;
}

const Ttonemap& TunCompress::standardCurve() const
{
    return getParamBool(kParamDeviceSrgb) ? srgbCurve() : deviceGammaCurve();
}

// The negotiation may end before the tables are offered, and a device need not take them, so our own curve is not
// always the one that coded the data.
const Ttonemap& TunCompress::curveInDevice() const
{
    const auto* tables = getParamPointer<const TdeviceLut>(kParamHwLutTables);
    if (!tables)
        return m_compression.m_curve;
    return tables->m_sent ? *getParamPointer<const Ttonemap>(kParamHwLutRed) : standardCurve();
}

}  // namespace dravix
