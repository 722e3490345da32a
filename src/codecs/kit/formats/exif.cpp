/*
 * Builds an Exif block in memory: a marker, a little-endian TIFF header and two directories.
 * makeExif sorts resolution and comments into an image and a capture directory, and encode turns
 * either into bytes for a given offset. The first directory must hold the offset of the second, so
 * it is encoded twice: once to learn its size, then with the real offset.
 */
#include "codecs/kit/formats/exif.h"

#include <map>

#include "codecs/bytes.h"
#include "codecs/tiff/tiff_types.h"

namespace dravix::kit {
namespace {

using enum TiffType;

enum Tag : uint16_t {
    kMake = 271,
    kModel = 272,
    kXResolution = 282,
    kYResolution = 283,
    kResolutionUnit = 296,
    kDateTime = 306,
    kExifDirectory = 34665,
    kExifVersion = 36864,
    kMakerNote = 37500,
    kSaturation = 41993,
    kSharpness = 41994,
};

constexpr uint16_t kInch = 2;
constexpr uint32_t kTiffHeaderSize = 8;

struct Field {
    TiffType type;
    std::vector<uint8_t> values;  // little-endian
};

using Directory = std::map<Tag, Field>;

// The closing zero counts towards an Exif text's length, so empty text becomes one zero byte.
Field textField(std::vector<uint8_t> text)
{
    if (text.empty() || text.back() != 0)
        text.push_back(0);
    return {kAscii, text};
}

// The entries, followed by the values that do not fit them. Offsets count from the TIFF header.
std::vector<uint8_t> encode(const Directory& directory, size_t offset)
{
    // Two bytes of count come before the entries and a four-byte link after them. Four 12-byte
    // entries at offset 8 put the values at 8 + 2 + 48 + 4 = 62.
    const size_t valuesOffset = offset + 2 + TiffEntry::kSize * directory.size() + 4;
    ByteWriter entries;
    ByteWriter values;
    entries.u16(directory.size());
    // The map yields ascending tags, the order TIFF demands.
    for (const auto& [tag, field] : directory) {
        entries.u16(tag).u16(static_cast<uint16_t>(field.type)).u32(field.values.size() / sizeOf(field.type));
        if (field.values.size() <= 4) {
            entries.append(field.values).fill(4 - field.values.size());
        } else {
            entries.u32(valuesOffset + values.size());
            // Padding keeps value offsets even, and the directory that follows too.
            values.append(field.values).align(2);
        }
    }
    return entries.u32(0).append(values.bytes()).bytes();
}

}  // namespace

std::vector<uint8_t> makeExif(const RowFormat& format, const KitSaveOptions& options)
{
    Directory image;
    image[kXResolution] = {kRational, ByteWriter().u32(format.xResolution).u32(1).bytes()};
    image[kYResolution] = {kRational, ByteWriter().u32(format.yResolution).u32(1).bytes()};
    image[kResolutionUnit] = {kShort, ByteWriter().u16(kInch).bytes()};
    Directory capture;
    capture[kExifVersion] = {kUndefined, ByteWriter().text("0220").bytes()};

    for (const auto& [comment, data] : options.comments) {
        switch (comment) {
        case KitComment::kMake: image[kMake] = textField(data); break;
        case KitComment::kModel: image[kModel] = textField(data); break;
        case KitComment::kDateTime: image[kDateTime] = textField(data); break;
        case KitComment::kSaturation: capture[kSaturation] = {kShort, data}; break;
        case KitComment::kSharpness: capture[kSharpness] = {kShort, data}; break;
        case KitComment::kMakerNote: capture[kMakerNote] = {kUndefined, data}; break;
        }
    }

    // The first directory points at the second, which follows it.
    image[kExifDirectory] = {kLong, ByteWriter().u32(0).bytes()};
    // The placeholder is as long as the real offset, so filling it in moves nothing.
    const size_t captureOffset = kTiffHeaderSize + encode(image, kTiffHeaderSize).size();
    image[kExifDirectory].values = ByteWriter().u32(captureOffset).bytes();

    ByteWriter segment;
    segment.text("Exif").fill(2).text("II*").fill(1).u32(kTiffHeaderSize);
    return segment.append(encode(image, kTiffHeaderSize)).append(encode(capture, captureOffset)).bytes();
}

}  // namespace dravix::kit
