/*
 * Pulls what lies outside the selection halfway to a grey, directly in the strip. An index cannot
 * be averaged as a sample can, so for palette images postInit prepares a table of washed indexes.
 * onLinesAfter then splits each line into the parts left and right of the selection, and wash
 * treats them according to the pixel format.
 */
#include "stages/tone/selection_gray.h"

#include "stages/tone/palette/inverse_map.h"

namespace dravix {
namespace {

constexpr int kNibbleBits = 4;
constexpr int kNibbleMask = 0x0F;

// The sum is formed as an int, so it may exceed 16 bits: 65535 with a lift of 32000 gives 97535,
// and half of that is 48767.
constexpr uint16_t washOut(uint16_t level, uint16_t lift) { return static_cast<uint16_t>((level + lift) >> 1); }

void washSamples(std::span<uint16_t> samples, uint16_t lift)
{
    for (uint16_t& sample : samples)
        sample = washOut(sample, lift);
}

void washBytes(std::span<uint8_t> indexes, std::span<const uint8_t> washed)
{
    for (uint8_t& index : indexes)
        index = washed[index];
}

void washNibbles(std::span<uint8_t> line, ColumnRange columns, std::span<const uint8_t> washed)
{
    for (int x = columns.first; x < columns.end; ++x) {
        // Even pixels sit in the high half of their byte, odd ones in the low half.
        const int shift = x % 2 == 0 ? kNibbleBits : 0;
        uint8_t& pair = line[x / 2];
        // The outer mask keeps an index above 15 from spilling into the neighbour. With 0x3A at an
        // odd x and washed[10] = 7 the byte becomes 0x37, so a range may begin or end within a
        // byte.
        const int index = washed[pair >> shift & kNibbleMask] & kNibbleMask;
        pair = static_cast<uint8_t>((pair & ~(kNibbleMask << shift)) | index << shift);
    }
}

bool isIndexed(PixelType type)
{
    return type == kPixelIndexed4 || type == kPixelIndexed4Padded || type == kPixelIndexed8 ||
           type == kPixelIndexed8Padded;
}

}  // namespace

TselGray::TselGray(cParamRoot* root) : Tlut(root, Mode::kMaster)
{
    m_masterMap = &m_washMap;
    setLift(kPrintLift);
    listenSync(kParamBrelScanEnabled);
    listen({kParamSelectionRect, kParamSelectionShown});
}

void TselGray::changed(ParamKey key)
{
    if (key == kParamBrelScanEnabled)
        setLift(getParamBool(key) ? kFilmLift : kPrintLift);
    else if (key == kParamSelectionRect || key == kParamSelectionShown)
        m_rect = getParamRect(kParamSelectionRect, m_rect);
}

void TselGray::setLift(Lift lift)
{
    // m_lift starts out as zeros, so the constructor's call gets past this test and builds the
    // map.
    if (std::exchange(m_lift, lift) == lift)
        return;
    m_washMap.setIdentity();
    washSamples(m_washMap.editEntries(), lift.sample);
}

Status TselGray::postInit()
{
    m_linesDone = 0;
    // Made once for the pass, so a lift or palette that changes later shows in indexed images from
    // the next pass on.
    m_washedIndexes = isIndexed(m_inFormat.m_type) ? washedIndexes() : std::nullopt;
    return kNoError;
}

// For each palette index, that of the colour nearest to its washed colour.
std::optional<TselGray::IndexTable> TselGray::washedIndexes() const
{
    const auto* palette = getParamPointer<const Tpalette>(kParamDiffusionPalette);
    const auto* inverseMap = getParamPointer<const TinverseMap>(kParamDiffusionIndexMap);
    // Without the table, wash leaves an indexed image as it is.
    if (!palette || !inverseMap)
        return std::nullopt;

    // The result stays within the 0 to 255 that indexOf asks for: with a lift of 125, black
    // becomes 62 and 255 becomes 190.
    const auto washed = [this](uint16_t level) { return washOut(static_cast<uint8_t>(level), m_lift.paletteLevel); };
    IndexTable table;
    std::ranges::transform(palette->m_entries, table.begin(), [&](const Tpalette::Entry& entry) {
        return inverseMap->indexOf({washed(entry.red), washed(entry.green), washed(entry.blue)});
    });
    return table;
}

Status TselGray::onLinesAfter(int& lines, TstripBuf& strip)
{
    const int width = m_inFormat.m_width;
    for (int y = 0; y < lines && !m_rect.isEmpty(); ++y) {
        // With columns 20 to 60 selected out of 100, the parts are 0 to 20 and 60 to 100. Above
        // and below the selection the range is {0, 0}, so the first part is empty and the second
        // is the whole line.
        const ColumnRange selected = columnsInside(m_rect, m_linesDone + y, width);
        wash(strip, y, {0, selected.first});
        wash(strip, y, {selected.end, width});
    }
    // Advances without a selection too, so that one set in mid-pass meets the right lines.
    m_linesDone += lines;
    return kNoError;
}

void TselGray::wash(TstripBuf& strip, int y, ColumnRange columns) const
{
    if (m_inFormat.hasWorkingSamples())
        washSamples(columns.of(strip.lineSamples(y), m_inFormat.m_channels), m_lift.sample);
    else if (m_washedIndexes && m_inFormat.m_bitsPerPixel == kNibbleBits)
        washNibbles(strip.line(y), columns, *m_washedIndexes);
    else if (m_washedIndexes)
        washBytes(columns.of(strip.line(y), 1), *m_washedIndexes);
}

}  // namespace dravix
