// PICT version 2 with the extended header. A pixel map's rows are limited to 16 KB, so the picture is drawn as tiles,
// one band of them after another.
#include <algorithm>

#include "codecs/bytes.h"
#include "codecs/kit/converted_rows.h"
#include "codecs/kit/formats/writers.h"

namespace dravix::kit {
namespace {

enum Opcode : uint16_t {
    kClipRegion = 0x0001,
    kVersion = 0x0011,
    kPackBitsRect = 0x0098,
    kDirectBitsRect = 0x009A,
    kEndOfPicture = 0x00FF,
    kHeader = 0x0C00,
};

// Coordinates are signed 16-bit numbers.
constexpr int32_t kMaxSide = 32767;
// At 32 bits a pixel this makes 16352 bytes, just under 16 KB. As a multiple of 8, it also lets
// tiles of 1-bit pixels start on a whole byte.
constexpr int32_t kTileWidth = 4088;
constexpr int32_t kBandRows = 256;
constexpr size_t kApplicationHeaderSize = 512;
constexpr int32_t kPointsPerInch = 72;
// Shorter rows would have to be stored unpacked.
constexpr int32_t kMinRowBytes = 8;
// Longer rows have a 16-bit byte count.
constexpr int32_t kMaxShortRowBytes = 250;
// Some readers draw that line here already.
constexpr int32_t kUndisputedShortRowBytes = 200;
constexpr size_t kLongestPacket = 128;

// Right and bottom are exclusive. The fields stand in the order in which putRect writes them.
struct Rect {
    int32_t top, left, bottom, right;

    int32_t width() const { return right - left; }
};

ByteWriter bigEndianWriter() { return ByteWriter(ByteOrder::kBigEndian); }

void putRect(ByteWriter& out, const Rect& rect) { out.u16(rect.top).u16(rect.left).u16(rect.bottom).u16(rect.right); }

void putResolution(ByteWriter& out, const RowFormat& format)
{
    // Resolutions are 16.16 fixed-point numbers: the whole part, capped to stay positive, then a
    // zero fraction.
    out.u16(std::min(format.xResolution, kMaxSide)).u16(0).u16(std::min(format.yResolution, kMaxSide)).u16(0);
}

int32_t toPoints(int32_t pixels, int32_t dpi)
{
    // Rounds to the nearest point: 100 pixels at 300 dpi give (7200 + 150) / 300 = 24. The lower
    // bound keeps a tiny picture's frame from being empty.
    return std::clamp((pixels * kPointsPerInch + dpi / 2) / dpi, 1, kMaxSide);
}

// Its length does not depend on the arguments, so writePict can put a second header over the
// first.
std::vector<uint8_t> makeHeader(const RowFormat& format, int32_t height, uint64_t fileSize)
{
    constexpr uint16_t kVersion2 = 0x02FF, kExtendedHeader = 0xFFFE, kRectangularRegionSize = 10;
    const Rect whole{0, 0, height, format.width};
    ByteWriter out = bigEndianWriter();
    out.fill(kApplicationHeaderSize).u16(fileSize - kApplicationHeaderSize);
    putRect(out, {0, 0, toPoints(height, format.yResolution), toPoints(format.width, format.xResolution)});
    out.u16(kVersion).u16(kVersion2).u16(kHeader).u16(kExtendedHeader).u16(0);
    putResolution(out, format);
    putRect(out, whole);
    out.u32(0).u16(kClipRegion).u16(kRectangularRegionSize);
    putRect(out, whole);
    return out.bytes();
}

// PackBits: three or more equal bytes make a run, and the rest go as literals.
void packLine(std::span<const uint8_t> line, std::vector<uint8_t>& packed)
{
    const auto startsRun = [&](size_t at) {
        return at + 2 < line.size() && line[at] == line[at + 1] && line[at] == line[at + 2];
    };
    packed.clear();
    for (size_t at = 0, end = 0; at < line.size(); at = end) {
        const size_t limit = std::min(line.size(), at + kLongestPacket);
        const bool run = startsRun(at);
        // A run ends at the first different byte, literals end where a run could start, and both
        // stop at 128 bytes.
        for (end = at + 1; end < limit && (run ? line[end] == line[at] : !startsRun(end));)
            ++end;
        // Runs of 3 to 128 give 254 down to 129, and literals give 0 to 127. The value 128, which
        // PackBits reserves, cannot occur.
        packed.push_back(static_cast<uint8_t>(run ? 257 - (end - at) : end - at - 1));
        packed.insert(packed.end(), line.begin() + at, line.begin() + (run ? at + 1 : end));
    }
}

int32_t storedBitsOf(PixelKind kind) { return isColor(kind) ? 32 : bitsPerPixelOf(kind); }

// Readers differ on the limits of a row, and on whether a colour pixel counts three bytes or four towards them. A tile
// is widened until that makes no difference; the excess is not drawn.
int32_t storedWidth(int32_t width, PixelKind kind)
{
    // Counts three bytes for a colour pixel, whereas the test below counts four.
    const auto widthOf = [&](int32_t bytes) { return static_cast<int32_t>(piecesOf(bitsPerPixelOf(kind), 8 * bytes)); };
    const bool countIsLong = width * storedBitsOf(kind) > 8 * kUndisputedShortRowBytes;
    // A colour tile 60 wide has 240 bytes at four a pixel, between the two limits, so it is
    // widened to 84 pixels: 252 bytes even at three a pixel. A grey tile 3 wide grows to 8.
    return std::max(width, widthOf(countIsLong ? kMaxShortRowBytes + 1 : kMinRowBytes));
}

// One opcode that draws a part of a band.
class Tile {
public:
    // The row size comes from the widened bounds and is rounded up to whole 16-bit words: 100
    // pixels of 1 bit take 14 bytes.
    Tile(const RowFormat& format, const Rect& area)
        : m_format(format),
          m_direct(isColor(format.kind)),
          m_pixelBits(storedBitsOf(format.kind)),
          m_area(area),
          m_bounds{0, 0, area.bottom - area.top, storedWidth(area.width(), format.kind)},
          m_rowBytes(2 * static_cast<int32_t>(piecesOf(16, m_bounds.width() * m_pixelBits)))
    {
    }

    void write(OutputFile& file, std::span<const uint8_t> band) const
    {
        ByteWriter out = bigEndianWriter();
        putPixelMap(out);
        if (!m_direct)
            putColorTable(out);
        // The source rectangle has the true width and the same size as the target, so nothing is
        // scaled.
        putRect(out, {0, 0, m_bounds.bottom, m_area.width()});
        putRect(out, m_area);
        out.u16(0);  // plain copy

        // The row size in the pixel map counts four bytes for a colour pixel, but the packed data
        // has three, without the unused one. Columns added by widening stay zero.
        std::vector<uint8_t> line(m_direct ? 3 * m_bounds.width() : m_rowBytes);
        std::vector<uint8_t> packed;
        for (int32_t row = 0; row < m_bounds.bottom; ++row) {
            // The band starts at the tile's top row, so rows count from there and not from the top
            // of the picture.
            extractLine(band.subspan(m_format.rowBytes() * row), line);
            // The width of the count depends on the unpacked row size, not on the packed one. A
            // short row of 250 bytes that does not pack takes 252, which still fits a byte.
            packLine(line, packed);
            (m_rowBytes > kMaxShortRowBytes ? out.u16(packed.size()) : out.u8(packed.size())).append(packed);
        }
        // Opcodes in version 2 start at even offsets, and packed rows can end at an odd one.
        file.append(out.align(2).bytes());
    }

private:
    void putPixelMap(ByteWriter& out) const
    {
        constexpr uint16_t kIsPixelMap = 0x8000, kPackByComponent = 4, kDirectPixels = 16;
        constexpr uint32_t kNoBaseAddress = 0xFF;
        if (m_direct)
            out.u16(kDirectBitsRect).u32(kNoBaseAddress);
        else
            out.u16(kPackBitsRect);
        // The top bit marks a pixel map. The widest row, 16352 bytes, stays clear of the flag.
        out.u16(kIsPixelMap | m_rowBytes);
        putRect(out, m_bounds);
        out.u16(0).u16(m_direct ? kPackByComponent : 0).u32(0);
        putResolution(out, m_format);
        out.u16(m_direct ? kDirectPixels : 0).u16(m_pixelBits);
        out.u16(channelsOf(m_format.kind)).u16(bitsPerSampleOf(m_format.kind)).u32(0).u32(0).u32(0);
    }

    void putColorTable(ByteWriter& out) const
    {
        // The table states its last index, not its length. Samples are doubled to 16 bits, so 255
        // becomes 65535.
        out.u32(0).u16(0).u16(m_format.palette.size() - 1);
        for (size_t index = 0; const KitColor& color : m_format.palette)
            out.u16(index++).fill(2, color.red).fill(2, color.green).fill(2, color.blue);
    }

    // Colour is stored as all the line's red, then its green, then its blue.
    void extractLine(std::span<const uint8_t> row, std::span<uint8_t> line) const
    {
        if (!m_direct) {
            std::copy_n(&row[m_area.left * m_pixelBits / 8], piecesOf(8, m_area.width() * m_pixelBits), line.begin());
            return;
        }
        const int32_t width = m_area.width();
        for (int32_t channel = 0; channel < 3; ++channel) {
            const uint8_t* samples = &row[3 * m_area.left + channel];
            // The planes lie as far apart as the widened width: in a tile 60 wide, stored as 84,
            // green starts at byte 84.
            uint8_t* plane = &line[channel * m_bounds.width()];
            for (int32_t x = 0; x < width; ++x)
                plane[x] = samples[3 * x];
        }
    }

    const RowFormat& m_format;
    bool m_direct;
    int32_t m_pixelBits;
    Rect m_area;    // in the picture
    // Starts at zero, and may be wider than the area.
    Rect m_bounds;  // of the pixel map
    int32_t m_rowBytes;
};

}  // namespace

void writePict(OutputFile& file, RowSource& source)
{
    source.format().requireSidesUpTo(kMaxSide);
    ConvertedRows rows(source, withByteSamples(source.format().kind));
    const RowFormat& format = rows.format();
    file.append(makeHeader(format, format.height, kApplicationHeaderSize));

    std::vector<uint8_t> band(format.rowBytes() * std::min(kBandRows, format.height));
    // A picture 600 rows high is drawn in bands from 0, 256 and 512, the last with 88 rows.
    // rowsRead gives the bottom of the present band, and then the top of the next.
    for (int32_t top = 0; rows.readBand(band) > 0; top = rows.rowsRead()) {
        for (int32_t left = 0; left < format.width; left += kTileWidth)
            Tile(format, {top, left, rows.rowsRead(), std::min(left + kTileWidth, format.width)}).write(file, band);
    }
    file.append(bigEndianWriter().u16(kEndOfPicture).bytes());
    // Comes after the closing opcode, so that the size counts it, and puts in the number of rows
    // that really came.
    file.writeAt(0, makeHeader(format, rows.rowsRead(), file.size()));
}

}  // namespace dravix::kit
