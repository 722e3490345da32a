// FlashPix: a compound file that holds the image in uncompressed tiles, at full size and halved again and again until
// one tile holds it. All levels are written in one pass, each keeping a single row of tiles in memory.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "codecs/kit/converted_rows.h"
#include "codecs/kit/formats/compound_file.h"
#include "codecs/kit/formats/property_set.h"
#include "codecs/kit/formats/writers.h"
#include "codecs/kit/recorded_rows.h"
#include "platform/com.h"

namespace dravix::kit {
namespace {

using EntryId = CompoundFile::EntryId;

// The format's own identifiers differ in their first 32 bits only.
constexpr GUID flashPixId(uint32_t first)
{
    return {first, 0xC154, 0x11CE, {0x85, 0x53, 0, 0xAA, 0, 0xA1, 0xF9, 0x5B}};
}

constexpr GUID kImageViewClass = flashPixId(0x56616700);
constexpr GUID kImageClass = flashPixId(0x56616000);
constexpr GUID kResolutionClass = flashPixId(0x56616100);
constexpr GUID kSubimageHeaderClass = flashPixId(0x00010000);
constexpr GUID kSubimageDataClass = flashPixId(0x00010100);
constexpr GUID kImageContentsFormat = flashPixId(0x56616400);
constexpr GUID kGlobalInfoFormat = flashPixId(0x56616F00);
constexpr GUID kDataObjectFormat = flashPixId(0x56616080);
constexpr GUID kSummaryFormat = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0, 0x2B, 0x27, 0xB3, 0xD9}};

constexpr int32_t kTileSide = 64;
constexpr int32_t kMaxSide = 1 << 20;
// Must agree with the 000001 in the names of the data object's stream and storage.
constexpr uint32_t kSourceImageIndex = 1;

struct Size {
    int32_t width, height;
};

// From the smallest up, as the file numbers them.
std::vector<Size> levelSizes(Size size)
{
    // A 200 x 100 image gives 50 x 25, 100 x 50 and 200 x 100. One that fits a tile gives a single
    // level.
    std::vector<Size> sizes = {size};
    while (std::max(size.width, size.height) > kTileSide) {
        // Rounding up keeps the odd last column or row, and keeps a side from reaching 0: 5
        // becomes 3, and 1 stays 1.
        size = {(size.width + 1) / 2, (size.height + 1) / 2};
        sizes.insert(sizes.begin(), size);
    }
    return sizes;
}

// Each pixel is the mean of four. The rows reach an even width.
template <size_t kChannels>
void halveRows(const uint8_t* upper, const uint8_t* lower, std::span<uint8_t> halved)
{
    // Positions are in bytes: with three channels, the halved pixel at byte 3 comes from bytes 6
    // and 9 of both rows. An odd width reads one pixel past the row's end, which takeRow has
    // filled by then. Adding 2 rounds to nearest: 1, 2, 2, 2 gives 9 / 4 = 2.
    for (size_t pixel = 0; pixel < halved.size(); pixel += kChannels) {
        for (size_t channel = 0; channel < kChannels; ++channel) {
            const size_t left = 2 * pixel + channel, right = left + kChannels;
            halved[pixel + channel] =
                static_cast<uint8_t>((upper[left] + upper[right] + lower[left] + lower[right] + 2) / 4);
        }
    }
}

// One resolution of the image. It owns the next smaller one, and feeds it.
class Level {
public:
    // The last size is this level's, and the sizes before it go to the smaller levels, so the
    // number in the storage's name is the index in `sizes`. The initialisers build on each other
    // and run in the order in which the members are declared: the stride needs size and channels,
    // the band needs the stride.
    Level(CompoundFile& file, EntryId image, std::span<const Size> sizes, size_t channels)
        : m_file(file),
          m_size(sizes.back()),
          m_channels(channels),
          m_bandStride(channels * roundUpTo(kTileSide, m_size.width)),
          m_band(m_bandStride * kTileSide)
    {
        char name[32];
        std::snprintf(name, sizeof name, "Resolution %04d", static_cast<int>(sizes.size() - 1));
        const EntryId storage = file.addStorage(image, name, kResolutionClass);
        file.addStream(storage, "Subimage 0000 Header", makeTileTable());
        // The stream starts with its header alone. writeTiles appends to it while the streams of
        // the other levels grow too.
        m_tiles = file.addStream(storage, "Subimage 0000 Data", streamHeader(kSubimageDataClass).bytes());
        if (sizes.size() > 1)
            m_smaller = std::make_unique<Level>(file, image, sizes.first(sizes.size() - 1), channels);
    }

    // Fill the one, then call the other.
    std::span<uint8_t> nextRow() { return {bandRow(m_row % kTileSide), m_channels * m_size.width}; }

    // Completes the row that nextRow handed out, passes finished pairs down, and writes the band
    // when it is full or the image ends. A level 5 rows high feeds the smaller one after rows 1, 3
    // and 4, which makes the 3 rows that levelSizes gave it.
    void takeRow()
    {
        // Tiles are whole: the last column and the last row repeat to fill them.
        const int32_t index = m_row % kTileSide;
        uint8_t* row = bandRow(index);
        // Runs forward, so the last real pixel spreads through the whole padding.
        for (size_t at = m_channels * m_size.width; at < m_bandStride; ++at)
            row[at] = row[at - m_channels];
        // The copies downwards need the row's padding in place, and must be there before the
        // halving below: with an odd height, the lower row of the last pair is such a copy.
        const bool isLast = ++m_row == m_size.height;
        for (int32_t below = index + 1; isLast && below < kTileSide; ++below)
            std::copy_n(row, m_bandStride, bandRow(below));

        // A band has an even number of rows, so a pair never straddles two bands.
        if (m_smaller && (index % 2 == 1 || isLast)) {
            (m_channels == 1 ? halveRows<1> : halveRows<3>)(bandRow(index & ~1), bandRow(index | 1),
                                                            m_smaller->nextRow());
            // Recurses down to the smallest level, so one source row can complete a row at several
            // levels.
            m_smaller->takeRow();
        }
        // The band is reused from its top after this, so its tiles have to go out now.
        if (index == kTileSide - 1 || isLast)
            writeTiles();
    }

private:
    uint8_t* bandRow(int32_t index) { return &m_band[m_bandStride * index]; }
    size_t tileStride() const { return m_channels * kTileSide; }

    // The table can be written before any pixel because uncompressed tiles all have one size. The
    // stated height must therefore be the true one.
    std::vector<uint8_t> makeTileTable() const
    {
        constexpr uint32_t kHeaderSize = 36, kEntrySize = 16, kUncompressed = 0;
        const uint64_t tileCount = piecesOf(kTileSide, m_size.width) * piecesOf(kTileSide, m_size.height);
        const uint64_t tileBytes = tileStride() * kTileSide;
        ByteWriter out = streamHeader(kSubimageHeaderClass);
        out.u32(kHeaderSize).u32(m_size.width).u32(m_size.height).u32(tileCount).u32(kTileSide).u32(kTileSide);
        out.u32(m_channels).u32(kHeaderSize).u32(kEntrySize);
        // Offsets count from the first tile and leave out the data stream's header. With three
        // channels a tile takes 64 * 3 * 64 = 12288 bytes, so a 100 x 50 level has two tiles, at 0
        // and 12288.
        for (uint64_t tile = 0; tile < tileCount; ++tile)
            out.u32(tile * tileBytes).u32(tileBytes).u32(kUncompressed).u32(0);
        return out.bytes();
    }

    // Cuts the band from left to right, the order the table assumes. The last band goes out at
    // full height too, filled up by takeRow.
    void writeTiles()
    {
        std::vector<uint8_t> tile(tileStride() * kTileSide);
        for (size_t left = 0; left < m_bandStride; left += tileStride()) {
            for (int32_t row = 0; row < kTileSide; ++row)
                std::copy_n(bandRow(row) + left, tileStride(), &tile[tileStride() * row]);
            m_file.append(m_tiles, tile);
        }
    }

    CompoundFile& m_file;
    Size m_size;
    size_t m_channels;
    // In bytes, with the width rounded up to whole tiles: 100 RGB pixels take 3 * 128 = 384.
    size_t m_bandStride;
    std::vector<uint8_t> m_band;
    // Rows taken so far, which is also the index of the row that nextRow hands out.
    int32_t m_row = 0;
    EntryId m_tiles = 0;
    // Null at the smallest level, which ends the recursion.
    std::unique_ptr<Level> m_smaller;
};

// The upper half of a channel's number is its colour space and the lower half its index: RGB gives
// 0x30000, 0x30001 and 0x30002.
std::vector<uint8_t> describeColor(int32_t channels)
{
    constexpr uint32_t kMonochrome = 1 << 16, kRgb = 3 << 16;
    ByteWriter out;
    out.u32(1).u32(channels);  // of the one subimage
    for (int32_t channel = 0; channel < channels; ++channel)
        out.u32((channels == 1 ? kMonochrome : kRgb) | channel);
    return out.bytes();
}

std::vector<uint8_t> makeImageContents(const RowFormat& format, std::span<const Size> sizes)
{
    // Enumerators without a value count on from the one before, so their order matters: the
    // display height is 0x01000004 and the display width 0x01000005.
    enum : uint32_t {
        kLevelCount = 0x01000000,
        kWidth = 0x01000002,
        kHeight,
        kDisplayHeight,
        kDisplayWidth,
        kDisplayUnit
    };
    enum : uint32_t { kLevelWidth = 0x02000000, kLevelHeight, kLevelColor, kLevelSampleType, kLevelFilterTaps };
    constexpr uint32_t kInches = 0, kUnsignedByte = 17;

    PropertySet set(kImageContentsFormat);
    set.setUnsigned(kLevelCount, sizes.size());
    set.setUnsigned(kWidth, format.width);
    set.setUnsigned(kHeight, format.height);
    // In inches: 600 rows at 300 per inch give 2.0.
    set.setReal(kDisplayHeight, static_cast<float>(format.height) / format.yResolution);
    set.setReal(kDisplayWidth, static_cast<float>(format.width) / format.xResolution);
    set.setUnsigned(kDisplayUnit, kInches);
    for (uint32_t level = 0; level < sizes.size(); ++level) {
        // The level sits in the third byte of the identifier, so the width of level 2 is
        // 0x02020000. The largest side allowed makes 15 levels, which fit there.
        const uint32_t ofLevel = level << 16;
        set.setUnsigned(kLevelWidth | ofLevel, sizes[level].width);
        set.setUnsigned(kLevelHeight | ofLevel, sizes[level].height);
        set.setBlob(kLevelColor | ofLevel, describeColor(channelsOf(format.kind)));
        set.setUnsignedList(kLevelSampleType | ofLevel, {kUnsignedByte});
        // The full size comes last and was not filtered; the other levels come from averaging two
        // pixels in each direction.
        set.setSigned(kLevelFilterTaps | ofLevel, level + 1 < sizes.size() ? 2 : 0);
    }
    return set.bytes();
}

// The view shows the source image as it is.
std::vector<uint8_t> makeGlobalInfo()
{
    enum : uint32_t { kVisibleOutputs = 0x00010100, kLastImageIndex, kLastTransformIndex, kLastOperationIndex };
    PropertySet set(kGlobalInfoFormat);
    set.setUnsignedList(kVisibleOutputs, {kSourceImageIndex});
    set.setUnsigned(kLastImageIndex, kSourceImageIndex);
    set.setUnsigned(kLastTransformIndex, 0);
    set.setUnsigned(kLastOperationIndex, 0);
    return set.bytes();
}

// Makes a version 4 GUID: the top four bits of Data3 are 0100, and the shift leaves 12 random bits
// below them.
GUID randomGuid()
{
    std::random_device random;
    GUID guid{random(), static_cast<uint16_t>(random()), static_cast<uint16_t>(0x4000 | random() >> 20), {}};
    std::ranges::generate(guid.Data4, [&] { return static_cast<uint8_t>(random()); });
    // Sets the variant, binary 10 in the top bits. This has to follow the generation, which would
    // overwrite it.
    guid.Data4[0] = 0x80 | guid.Data4[0] >> 2;
    return guid;
}

std::vector<uint8_t> makeSourceDescription(const RowFormat& format)
{
    enum : uint32_t { kObjectId = 0x00010000, kStatus = 0x00010100, kCreator, kUsers, kHeight = 0x10000000, kWidth };
    constexpr uint32_t kPresentAndNotPurgeable = 0x00010001;
    PropertySet set(kDataObjectFormat);
    set.setGuid(kObjectId, randomGuid());
    set.setUnsigned(kStatus, kPresentAndNotPurgeable);
    set.setUnsigned(kCreator, 0);
    set.setUnsignedList(kUsers, {});
    set.setUnsigned(kHeight, format.height);
    set.setUnsigned(kWidth, format.width);
    return set.bytes();
}

// The two streams that make a storage an OLE object.
void describeObject(CompoundFile& file, EntryId storage, const GUID& objectClass, const std::string& typeName)
{
    constexpr uint32_t kByteOrderMark = 0xFFFE0001, kVersion = 0x0A03, kClassFollows = 0xFFFFFFFF;
    ByteWriter out;
    putGuid(out.u32(kByteOrderMark).u32(kVersion).u32(kClassFollows), objectClass);
    // The stated length includes the closing zero.
    for (const std::string& text : {typeName, platform::formatGuid(objectClass)})
        out.u32(text.size() + 1).text(text).u8(0);
    // An octal escape ends after three digits, whereas a hexadecimal one would swallow letters
    // such as the "Da" of "Data Object".
    file.addStream(storage, "\001CompObj", out.u32(0).bytes());
    file.addStream(storage, "\005SummaryInformation", PropertySet(kSummaryFormat, PropertySet::kWestern).bytes());
}

// Writes the streams that depend on the format alone, then sends the rows through the levels in
// one pass. finish must come after the last row, since that row still appends tiles at each level.
void encodeFlashPix(OutputFile& output, RowSource& source)
{
    ConvertedRows rows(source, source.format().directKind());
    const RowFormat& format = rows.format();
    const std::vector<Size> sizes = levelSizes({format.width, format.height});

    CompoundFile file(output, kImageViewClass);
    describeObject(file, CompoundFile::kRoot, kImageViewClass, "FlashPix Image View");
    file.addStream(CompoundFile::kRoot, "\005Global Info", makeGlobalInfo());
    file.addStream(CompoundFile::kRoot, "\005Data Object 000001", makeSourceDescription(format));
    const EntryId image = file.addStorage(CompoundFile::kRoot, "Data Object Store 000001", kImageClass);
    describeObject(file, image, kImageClass, "FlashPix Image");
    file.addStream(image, "\005Image Contents", makeImageContents(format, sizes));

    Level fullSize(file, image, sizes, channelsOf(format.kind));
    // The count has to match the height given to the levels: the last row triggers the padding and
    // the final tiles.
    for (int32_t row = 0; row < format.height; ++row) {
        rows.readExpected(fullSize.nextRow());
        fullSize.takeRow();
    }
    file.finish();
}

}  // namespace

void writeFlashPix(OutputFile& file, RowSource& source)
{
    source.format().requireSidesUpTo(kMaxSide);
    writeWithTrueHeight(file, source, encodeFlashPix);
}

}  // namespace dravix::kit
