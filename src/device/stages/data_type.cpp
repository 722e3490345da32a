#include "device/stages/data_type.h"

#include <optional>

namespace dravix {
namespace {

// From 8 bits up, in the byte order in which drivers deliver them.
std::optional<PixelType> contoneType(int32_t bits, bool grey, bool coded)
{
    switch (bits) {
    case 8: return coded ? (grey ? kPixelGrey8Coded : kPixelRgb8Coded) : (grey ? kPixelGrey8 : kPixelRgb8);
    case 10: return grey ? kPixelGrey10BigEndian : kPixelRgb10BigEndian;
    case 12: return grey ? kPixelGrey12BigEndian : kPixelRgb12BigEndian;
    case 16: return grey ? kPixelGrey16 : kPixelRgb16;
    default: return std::nullopt;
    }
}

// Eight bits in answer to a request for coded data are coded; a depth that we do not know leaves the request standing.
PixelType typeFromRecord(const TdataTypeRecord& record, PixelType asked)
{
    if (record.m_bits == 1)
        return record.m_threshold != 0 ? kPixelHalftone : kPixelBilevel;
    return contoneType(record.m_bits, record.m_channel != TdataTypeRecord::kColor, isCoded(asked)).value_or(asked);
}

}  // namespace

TdataTypeRecord buildTypeRecord(const cCollaborator& bus, PixelType type)
{
    TimageFormat format;
    format.setType(type);
    if (format.m_channels > 1)
        return {TdataTypeRecord::kColor, format.m_bitsPerChannel, 0};

    const int32_t mode = bus.getParam(kParamMatrixMode);
    const bool namesChannel = mode >= TdataTypeRecord::kLuminance && mode <= TdataTypeRecord::kBlue;
    return {namesChannel ? mode : TdataTypeRecord::kLuminance, format.m_bitsPerChannel,
            type == kPixelHalftone ? bus.getParam(kParamBlackWhiteThreshold) >> 8 : 0};
}

TscanControl* TimtypVarnHW::getScanControl()
{
    // Every other preview comes in colour, so that the image type can change without a new scan.
    const bool grey =
        getParamBool(kParamPreviewMode) && getParam(kParamRunKind) == kRunKindSized && getParamBool(kParamMatrixMode);
    const PixelType shallow = grey ? kPixelGrey8Coded : kPixelRgb8Coded;
    m_control.m_pixelType =
        m_deepPixel ? contoneType(getParam(kParamHwBitDepth), grey, false).value_or(m_control.m_pixelType) : shallow;
    return &m_control;
}

Status TimtypVarnHW::postInit()
{
    TdataTypeRecord record = buildTypeRecord(*this, m_control.m_pixelType);
    m_driver->NegotiateDataType(&record);
    m_outFormat.setType(typeFromRecord(record, m_control.m_pixelType));
    return kNoError;
}

}  // namespace dravix
