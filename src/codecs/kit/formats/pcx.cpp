// PCX version 5: a fixed header, then each row as one run-length coded line for each plane.
#include <algorithm>

#include "codecs/bytes.h"
#include "codecs/kit/converted_rows.h"
#include "codecs/kit/formats/writers.h"

namespace dravix::kit {
namespace {

constexpr int32_t kMaxSide = 65534;
constexpr size_t kHeaderSize = 128;
constexpr size_t kHeaderColors = 16;
// The two top bits mark a run and the six below hold its length, hence the limit of 63.
constexpr uint8_t kRunMark = 0xC0;
constexpr size_t kLongestRun = 63;
constexpr uint8_t kPaletteMark = 12;

// How the file spreads a row over planes, and the kind of row it is made from.
struct Layout {
    PixelKind kind;
    int32_t planes;
    int32_t bitsPerPlane;

    // Lines are padded to an even length, except bit planes: not every reader finds the next of those behind padding.
    size_t lineBytes(int32_t width) const
    {
        // At a width of 17, a bit plane takes 3 bytes, while a single plane of 8 bits takes 18
        // with its padding.
        const bool bitPlanes = planes > 1 && bitsPerPlane == 1;
        return static_cast<size_t>(roundUpTo(bitPlanes ? 1 : 2, piecesOf(8, width * bitsPerPlane)));
    }
};

// The order of the tests matters: two-colour images would also pass the test for a small palette.
// Up to 16 colours go into the header as bit planes.
Layout layoutFor(const RowFormat& format)
{
    if (format.isBlackAndWhite())
        return {PixelKind::kIndexed1, 1, 1};
    if (isColor(format.kind))
        return {PixelKind::kRgb24, 3, 8};
    if (format.palette.size() <= kHeaderColors)
        return {PixelKind::kIndexed8, 4, 1};
    return {PixelKind::kIndexed8, 1, 8};
}

// The palette is taken by value because it is resized here: a short one is filled up, a long one
// cut.
void putColors(ByteWriter& out, Palette palette, size_t count)
{
    palette.resize(count);
    for (const KitColor& color : palette)
        out.u8(color.red).u8(color.green).u8(color.blue);
}

std::vector<uint8_t> makeHeader(const RowFormat& format, const Layout& layout, int32_t height)
{
    constexpr uint8_t kSignature = 10, kVersion = 5, kRunLengthCoded = 1, kColorPalette = 1;
    ByteWriter header;
    header.u8(kSignature).u8(kVersion).u8(kRunLengthCoded).u8(layout.bitsPerPlane);
    // The window's far corner is inclusive, so a width of 640 is stored as 639.
    header.u16(0).u16(0).u16(format.width - 1).u16(height - 1).u16(format.xResolution).u16(format.yResolution);
    putColors(header, format.palette, kHeaderColors);
    header.u8(0).u8(layout.planes).u16(layout.lineBytes(format.width)).u16(kColorPalette);
    return header.align(kHeaderSize).bytes();
}

// Padding at the end of a byte line is left untouched and keeps the zero that writePcx's buffer
// started with.
void extractPlane(std::span<const uint8_t> row, const Layout& layout, int32_t plane, std::span<uint8_t> line)
{
    if (layout.planes == 1) {
        std::ranges::copy(row, line.begin());
    } else if (layout.bitsPerPlane == 8) {
        for (size_t x = 0; x < row.size() / 3; ++x)
            line[x] = row[3 * x + plane];
    } else {
        // Bits are only ever set below, so the previous plane's must go first.
        std::ranges::fill(line, 0);
        // The leftmost pixel is the top bit. Index 5 at x = 0 sets 0x80 in planes 0 and 2.
        for (size_t x = 0; x < row.size(); ++x)
            line[x / 8] |= (row[x] >> plane & 1) << (7 - x % 8);
    }
}

// `coded` has room for two bytes for each of the line's.
std::span<const uint8_t> encodeRuns(std::span<const uint8_t> line, std::span<uint8_t> coded)
{
    size_t size = 0;
    for (size_t at = 0, length = 0; at < line.size(); at += length) {
        const uint8_t value = line[at];
        for (length = 1; length < kLongestRun && at + length < line.size() && line[at + length] == value;)
            ++length;
        // A single byte from 0xC0 up would read as a run mark, so it becomes a run of one: 0xC5 is
        // stored as 0xC1 0xC5, while 7 7 7 becomes 0xC3 7. A line of such single bytes doubles in
        // size.
        if (length > 1 || value >= kRunMark)
            coded[size++] = static_cast<uint8_t>(kRunMark | length);
        coded[size++] = value;
    }
    return coded.first(size);
}

}  // namespace

void writePcx(OutputFile& file, RowSource& source)
{
    const RowFormat& format = source.format();
    format.requireSidesUpTo(kMaxSide);
    const Layout layout = layoutFor(format);
    ConvertedRows rows(source, layout.kind);
    file.append(makeHeader(format, layout, format.height));

    std::vector<uint8_t> line(layout.lineBytes(format.width));
    std::vector<uint8_t> coded(2 * line.size());
    for (std::vector<uint8_t> row(rows.format().rowBytes()); rows.read(row);) {
        for (int32_t plane = 0; plane < layout.planes; ++plane) {
            // Planes are coded separately, so no run crosses from one into the next.
            extractPlane(row, layout, plane, line);
            file.append(encodeRuns(line, coded));
        }
    }

    if (format.palette.size() > kHeaderColors) {
        ByteWriter trailer;
        putColors(trailer.u8(kPaletteMark), format.palette, format.palette.size());
        file.append(trailer.bytes());
    }
    // The first header held the stated height. This one has the same size and replaces it with the
    // rows that really came.
    file.writeAt(0, makeHeader(format, layout, rows.rowsRead()));
}

}  // namespace dravix::kit
