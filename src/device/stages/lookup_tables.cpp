/*
 * Offers the software stages either three tone tables or a threshold matrix, then turns what they
 * left there into the bytes that the device holds. getScanControl resets and picks the control; on
 * opening, a matrix that is no longer all zero means that the device makes the one-bit image
 * itself. sendTables only passes on what opening has built, so it has to come after it.
 */
#include "device/stages/lookup_tables.h"

#include <bit>
#include <cstring>

#include "device/stages/data_type.h"
#include "pipeline/input_converter.h"

namespace dravix {
namespace {

constexpr int kThresholdLevels = 256;

// The tables as the device holds them.
struct TableShape {
    int32_t entries, maxValue, entryBytes;

    // Entry widths other than 1 and 2 give a largest entry of 0, which no positive maxValue can
    // meet. The order of the tests matters: maxValue + 1 is reached only once maxValue is known to
    // be small, so it cannot overflow.
    bool isPossible() const
    {
        const auto dividesSamples = [](int64_t count) { return count > 0 && Ttonemap::kFullSize % count == 0; };
        const int32_t largestEntry = entryBytes == 1 ? UINT8_MAX : entryBytes == 2 ? UINT16_MAX : 0;
        return dividesSamples(entries) && maxValue > 0 && maxValue <= largestEntry && dividesSamples(maxValue + 1);
    }
};

template <class Entry>
void sampleCurve(const Ttonemap& curve, const TableShape& shape, std::span<uint8_t> table)
{
    const int step = Ttonemap::kFullSize / shape.entries;
    // Brings 16-bit samples down to the device's range: for a maxValue of 1023 the bit width is 10
    // and the shift 6, so 65535 becomes 1023.
    const int shift = 16 - std::bit_width(static_cast<uint32_t>(shape.maxValue));
    for (int index = 0; index < shape.entries; ++index) {
        const auto entry = static_cast<Entry>(curve[index * step] >> shift);
        std::memcpy(&table[index * sizeof(Entry)], &entry, sizeof(Entry));
    }
}

// White is written byte by byte, so entries of two bytes may exceed the largest value; drivers hold them at it.
void drawStep(uint8_t level, const TableShape& shape, std::span<uint8_t> table)
{
    // Level 128 with 1024 entries gives 512, so entries 0 to 512 are black. Level 255 gives at
    // most the last index, which keeps the fill inside the table.
    const int lastBlack = level * shape.entries / kThresholdLevels;
    std::ranges::fill(table, static_cast<uint8_t>(shape.maxValue));
    std::ranges::fill(table.first((lastBlack + 1) * shape.entryBytes), 0);
}

}  // namespace

TlutVarnHW::TlutVarnHW(cParamRoot* root, const DriverLink& driver) : DeviceStage(root, driver)
{
    provide({kParamHwLutRed, kParamHwLutGreen, kParamHwLutBlue, kParamHwLutTables});
}

ParamValue TlutVarnHW::get(ParamKey key)
{
    // The subtraction relies on the red, green and blue keys being consecutive, in the order of
    // m_tables.
    return key == kParamHwLutTables ? ParamValue(&m_deviceLut) : ParamValue(&m_control.m_tables[key - kParamHwLutRed]);
}

// The tables are the identity between scans.
TscanControl* TlutVarnHW::getScanControl()
{
    m_halfControl.m_matrix = {};
    if (deviceThresholds())
        return &m_halfControl;

    m_control.m_mode = std::ssize(m_control.m_tables);
    if (m_deepPixel || getParamBool(kParamBrelScanEnabled))
        return nullptr;
    for (Ttonemap& table : m_control.m_tables)
        table.assign(deviceGammaCurve());
    return &m_control;
}

// Only a probe: the data-type stage asks again when it is opened. As with every data-type request, the record that
// comes back is the answer, whatever the call returns.
bool TlutVarnHW::deviceThresholds() const
{
    if ((m_dataType != kPixelBilevel && m_dataType != kPixelHalftone) || getParamBool(kParamPreviewMode))
        return false;
    TdataTypeRecord record = buildTypeRecord(*this, m_dataType);
    // A bus threshold below 256 is shifted down to 0, and a one-bit record with threshold 0 stands
    // for a bilevel image, so the probe asks with at least 1.
    if (m_dataType == kPixelHalftone)
        record.m_threshold = std::max(record.m_threshold, 1);
    const int32_t channel = record.m_channel;
    m_driver->NegotiateDataType(&record);
    const bool onlyChannel = record.m_channel == TdataTypeRecord::kPassThrough;
    return record.m_bits == 1 && (onlyChannel ? TdataTypeRecord::kLuminance : record.m_channel) == channel;
}

Status TlutVarnHW::postInit()
{
    const bool handedOver = m_halfControl.m_matrix != ThalfControl().m_matrix;
    const uint8_t level = m_halfControl.m_matrix[0];
    buildDeviceTables(handedOver && m_dataType == kPixelBilevel ? std::optional(level) : std::nullopt);
    if (handedOver)
        askForBilevel(level);
    return kNoError;
}

// A halftone has its level in the request, a bitmap in the tables.
void TlutVarnHW::askForBilevel(uint8_t level)
{
    TdataTypeRecord record = buildTypeRecord(*this, m_dataType);
    record.m_threshold = m_dataType == kPixelHalftone ? level : 0;
    m_outFormat.setType(m_dataType);
    m_driver->NegotiateDataType(&record);
}

void TlutVarnHW::buildDeviceTables(std::optional<uint8_t> whiteAbove)
{
    const TableShape shape{getParam(kParamHwLutEntries), getParam(kParamHwLutMaxValue),
                           getParam(kParamHwLutEntryBytes)};
    // Until sendTables succeeds, readers of kParamHwLutTables must not take these curves for those
    // in the device.
    m_deviceLut.m_sent = false;
    for (size_t channel = 0; channel < m_deviceLut.m_tables.size(); ++channel) {
        std::vector<uint8_t>& table = m_deviceLut.m_tables[channel];
        // An impossible shape empties the tables, and sendTables then fails without calling the
        // driver.
        table.resize(shape.isPossible() ? shape.entries * shape.entryBytes : 0);
        if (table.empty())
            continue;
        if (whiteAbove)
            drawStep(*whiteAbove, shape, table);
        else if (shape.entryBytes == 1)
            sampleCurve<uint8_t>(m_control.m_tables[channel], shape, table);
        else
            sampleCurve<uint16_t>(m_control.m_tables[channel], shape, table);
    }
}

HRESULT TlutVarnHW::sendTables()
{
    if (m_deviceLut.size() == 0)
        return E_OUTOFMEMORY;
    const auto& [red, green, blue] = m_deviceLut.m_tables;
    const HRESULT result = m_driver->SetDeviceLut(m_deviceLut.size(), red.data(), green.data(), blue.data());
    m_deviceLut.m_sent = SUCCEEDED(result);
    return result;
}

Status TlutVarnHW::preClose()
{
    // The next scan may offer no tables, for deep pixels say, and must not inherit this scan's
    // curve.
    for (Ttonemap& table : m_control.m_tables)
        table.setIdentity();
    return kNoError;
}

}  // namespace dravix
