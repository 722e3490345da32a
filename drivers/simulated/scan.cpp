/*
 * Turns a scene into the bytes that a scanner with the given electronics would deliver.
 * setGeometry() must come before beginRead(), and beginRead() before read(); tables are optional.
 * For each line, read() has the renderer produce light, sense() turns it into 16-bit samples,
 * applyTables() maps those and pack() writes them in the wanted depth. The three steps share
 * m_samples, which holds one line at a time, so their order matters.
 */
#include "simulated/scan.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace dravix::simulated {
namespace {

constexpr int32_t kSampleLevels = kMaxSample + 1;
constexpr int32_t kMaxPixelsPerLine = 1 << 20;

// Where a bitmap turns white; the engine moves that point with the tables.
constexpr int32_t kMidLevel = 127;

// The nine values are stored row by row, and each row weighs the three inputs for one output.
Color multiply(const TcolorMatrixCaps& matrix, Color color)
{
    const auto row = [&](int first) {
        const double* weights = matrix.m_values + first;
        return static_cast<float>(weights[0] * color.red + weights[1] * color.green + weights[2] * color.blue);
    };
    return {row(0), row(3), row(6)};
}

float channelOf(Color color, int32_t channel)
{
    switch (channel) {
    case TdataTypeRecord::kRed: return color.red;
    case TdataTypeRecord::kGreen: return color.green;
    case TdataTypeRecord::kBlue: return color.blue;
    default: return color.luminance();
    }
}

// Which of the three tables a single channel passes.
size_t tableOf(int32_t channel)
{
    // Green, luminance and pass-through all use the middle table.
    return channel == TdataTypeRecord::kRed ? 0 : channel == TdataTypeRecord::kBlue ? 2 : 1;
}

// What a device without tables codes its 8 bits with: sRGB, or a power curve with a straight toe.
std::vector<uint16_t> builtInCurve(bool srgb)
{
    constexpr double kGamma = 2.2, kToeSlope = 4;
    std::vector<uint16_t> curve(kSampleLevels);
    for (int32_t sample = 0; sample < kSampleLevels; ++sample) {
        const double light = double(sample) / kMaxSample;
        // The straight toe applies up to about 0.079 of full light, where both curves give 0.315.
        // It avoids the endless slope that the power has at zero.
        const double coded = srgb ? linearToSrgb(light) : std::min(kToeSlope * light, std::pow(light, 1 / kGamma));
        curve[sample] = toSample(static_cast<float>(coded));
    }
    return curve;
}

void packBilevel(std::span<const uint16_t> samples, int32_t level, uint8_t* line)
{
    // The loop only sets bits, so old ones must go first. Ten samples take two bytes, and the six
    // spare bits stay 0.
    std::fill_n(line, (samples.size() + 7) / 8, 0);
    for (size_t x = 0; x < samples.size(); ++x) {
        // Compares the upper 8 bits: at level 127, a value of 127 stays 0 and 128 sets the bit.
        // The leftmost pixel takes the highest bit.
        if (samples[x] >> 8 > level)
            line[x / 8] |= 0x80 >> x % 8;
    }
}

void packBigEndian(std::span<const uint16_t> samples, int32_t bits, uint8_t* line)
{
    for (const uint16_t sample : samples) {
        // The value sits at the low end of its two bytes: at 12 bits, 0xABCD becomes 0xABC and is
        // written as 0A BC.
        const int value = sample >> (16 - bits);
        *line++ = static_cast<uint8_t>(value >> 8);
        *line++ = static_cast<uint8_t>(value);
    }
}

}  // namespace

// Never refuses: what the device cannot do is replaced, and the returned type tells what will be
// used instead.
TdataTypeRecord nearestType(const Electronics& electronics, const TdataTypeRecord& wanted)
{
    const bool known = wanted.m_channel >= TdataTypeRecord::kColor && wanted.m_channel <= TdataTypeRecord::kBlue;
    const int32_t channel = !electronics.color ? TdataTypeRecord::kPassThrough
                            : known            ? wanted.m_channel
                                               : TdataTypeRecord::kLuminance;
    const int32_t bits = wanted.m_bits;
    // One bit is for single channels only, so a colour bitmap becomes 8-bit colour.
    const bool possible = bits == 1 ? channel != TdataTypeRecord::kColor : bits >= 8 && bits <= 16;
    if (!possible || std::ranges::count(electronics.depths, bits) == 0)
        return {channel, 8, 0};
    // A threshold has a meaning for bitmaps only and is dropped elsewhere.
    return {channel, bits, bits == 1 ? wanted.m_threshold : 0};
}

Scan::Scan(Scene scene, const Description& device, bool endsWithScene)
    : m_scene(std::move(scene)),
      m_electronics(device.electronics),
      m_srgb(device.calibration.defaults.m_srgb),
      m_endsWithScene(endsWithScene)
{
}

HRESULT Scan::setGeometry(TgeomRecord& geometry)
{
    // The renderer is built for one viewport, so the geometry is fixed once beginRead() has
    // succeeded.
    if (m_renderer)
        return PELLAM_E_BAD_CALL;
    if (std::min({geometry.m_width, geometry.m_height, geometry.m_pixelsPerLine, geometry.m_lines}) < 1 ||
        geometry.m_pixelsPerLine > kMaxPixelsPerLine)
        return E_INVALIDARG;
    m_viewport = Viewport{double(geometry.m_left),   double(geometry.m_top),   double(geometry.m_width),
                          double(geometry.m_height), geometry.m_pixelsPerLine, geometry.m_lines};
    // The resolution is an output, worked out from the window: 600 pixels over 2 inches give 300.
    // Very sparse windows are reported as 1, not 0.
    geometry.m_xResolution = std::max(1, roundHalfUp(inches(m_viewport->pixels) / m_viewport->width));
    geometry.m_yResolution = std::max(1, roundHalfUp(inches(m_viewport->lines) / m_viewport->height));
    return S_OK;
}

HRESULT Scan::setTables(int32_t size, const std::array<const void*, 3>& tables)
{
    const int32_t entries = m_electronics.tableEntries, entryBytes = m_electronics.tableEntryBytes;
    const int64_t maxValue = m_electronics.tableMaxValue;
    if (std::ranges::count(tables, nullptr) > 0)
        return E_POINTER;
    // size counts bytes, not entries, and must match exactly. The product is taken in 64 bits so
    // that it cannot overflow. All checks come before the first write, so a refused call keeps the
    // earlier tables.
    if (entries < 1 || maxValue < 1 || (entryBytes != 1 && entryBytes != 2) || size != int64_t{entries} * entryBytes)
        return E_INVALIDARG;
    for (size_t channel = 0; channel < tables.size(); ++channel) {
        m_tables[channel].resize(entries);
        for (int32_t index = 0; index < entries; ++index) {
            const int64_t entry = entryBytes == 1 ? static_cast<const uint8_t*>(tables[channel])[index]
                                                  : static_cast<const uint16_t*>(tables[channel])[index];
            // Entries above the maximum are cut to it, then stretched from the device's range to
            // that of the samples. With a maximum of 255, entry 128 becomes half of kSampleLevels.
            m_tables[channel][index] =
                static_cast<uint16_t>(std::min(entry, maxValue) * kSampleLevels / (maxValue + 1));
        }
    }
    return S_OK;
}

HRESULT Scan::size(int32_t& pixelsPerLine, int32_t& lines) const
{
    if (!m_viewport)
        return PELLAM_E_BAD_CALL;
    // A device may state a size that differs from what was asked; read() goes on using the
    // viewport.
    std::tie(pixelsPerLine, lines) =
        m_electronics.statedSize.value_or(std::pair(m_viewport->pixels, m_viewport->lines));
    return S_OK;
}

HRESULT Scan::beginRead()
{
    if (!m_viewport)
        return PELLAM_E_BAD_CALL;
    m_renderer.emplace(m_scene, *m_viewport);
    // Without tables a bitmap is cut at the middle of the same curve, which looks mid-grey; half the light does not.
    const bool bitmap = m_type.m_bits == 1 && m_type.m_threshold == 0;
    // Other depths keep samples proportional to light, and so does a bitmap that brings its own
    // threshold.
    if (!m_electronics.hasTables && (m_type.m_bits == 8 || bitmap))
        m_tables.fill(builtInCurve(m_srgb));
    m_nextLine = 0;
    m_endLine = std::min(m_viewport->lines, m_electronics.endsAtLine.value_or(m_viewport->lines));
    if (m_endsWithScene) {
        // A scene 3300 high under a window of 3510 from its top gives 3300 of 3510 lines. If the
        // window starts below the scene's end, the result is not positive and read() delivers no
        // lines.
        const double share = (m_scene.height - m_viewport->top) / m_viewport->height;
        m_endLine = std::min(m_endLine, roundHalfUp(share * m_viewport->lines));
    }
    return S_OK;
}

HRESULT Scan::read(std::span<uint8_t> buffer, uint32_t bytesPerLine, uint32_t& bytesRead)
{
    bytesRead = 0;
    // m_renderer is tested first because lineBytes() needs the viewport, which is set whenever a
    // renderer is. A line has at least one byte, so the division below cannot be by zero.
    if (!m_renderer || bytesPerLine != lineBytes())
        return PELLAM_E_BAD_CALL;
    // Only whole lines are delivered. After the last one the count is 0 and the call still
    // succeeds.
    int64_t lines = std::min<int64_t>(buffer.size() / bytesPerLine, m_endLine - m_nextLine);
    if (m_electronics.linesPerRead > 0)
        lines = std::min<int64_t>(lines, m_electronics.linesPerRead);
    for (; lines > 0; --lines) {
        sense(m_renderer->renderLine(m_nextLine++));
        applyTables();
        pack(&buffer[bytesRead]);
        bytesRead += bytesPerLine;
    }
    // Raises the reported count alone; no data is written for these bytes.
    bytesRead += m_electronics.overstatedBytes;
    return S_OK;
}

uint64_t Scan::lineBytes() const
{
    const uint64_t samples = uint64_t(m_viewport->pixels) * (m_type.m_channel == TdataTypeRecord::kColor ? 3 : 1);
    // Ten pixels take 2 bytes as a bitmap, 10 in 8-bit grey and 60 in 16-bit colour. Depths from 9
    // to 16 all use two bytes per sample.
    return m_type.m_bits == 1 ? (samples + 7) / 8 : samples * (m_type.m_bits > 8 ? 2 : 1);
}

void Scan::sense(std::span<const Color> light)
{
    const bool color = m_type.m_channel == TdataTypeRecord::kColor;
    m_samples.resize(light.size() * (color ? 3 : 1));
    auto sample = m_samples.begin();
    for (Color seen : light) {
        // The matrix comes before the choice of channel, so a scan of one channel is corrected
        // from all three.
        if (m_matrix)
            seen = multiply(*m_matrix, seen);
        if (color) {
            *sample++ = toSample(seen.red);
            *sample++ = toSample(seen.green);
            *sample++ = toSample(seen.blue);
        } else {
            *sample++ = toSample(channelOf(seen, m_type.m_channel));
        }
    }
}

void Scan::applyTables()
{
    const auto apply = [this](const std::vector<uint16_t>& table, size_t first, size_t step) {
        // An empty table leaves the samples alone. Scaling by the table's size lets any length
        // serve: with 256 entries, a sample at half of kSampleLevels reads entry 128. The product
        // is 64 bits wide.
        for (size_t index = first; index < m_samples.size() && !table.empty(); index += step)
            m_samples[index] = table[uint64_t{m_samples[index]} * table.size() / kSampleLevels];
    };
    if (m_type.m_channel != TdataTypeRecord::kColor)
        return apply(m_tables[tableOf(m_type.m_channel)], 0, 1);
    // Colour samples lie as red, green, blue, so each table starts at its own channel and steps by
    // three.
    for (size_t channel = 0; channel < m_tables.size(); ++channel)
        apply(m_tables[channel], channel, m_tables.size());
}

void Scan::pack(uint8_t* line) const
{
    switch (m_type.m_bits) {
    // A threshold of 0 stands for none given.
    case 1: packBilevel(m_samples, m_type.m_threshold != 0 ? m_type.m_threshold : kMidLevel, line); break;
    case 8: std::ranges::transform(m_samples, line, [](uint16_t sample) { return uint8_t(sample >> 8); }); break;
    // 16-bit samples keep the machine's own byte order, unlike the depths from 9 to 15, which go
    // high byte first.
    case 16: std::memcpy(line, m_samples.data(), m_samples.size() * sizeof(uint16_t)); break;
    default: packBigEndian(m_samples, m_type.m_bits, line); break;
    }
}

}  // namespace dravix::simulated
