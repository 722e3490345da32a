/*
 * Checks the TIFF code from both ends: files that it writes are compared byte for byte or read
 * back, and files built by hand go through its reader. HandMadeTiff produces small files with one
 * strip, and its with() derives faulty or unusual ones from a plain grey image. The fixture's
 * read() takes such bytes through opening, directory and rows and returns the first failure,
 * leaving the decoded rows in m_rows. cTiffLibrary answers with a status, while cTiffFile reports
 * failures as exceptions with fixed texts, so the tests look at both.
 */
#include <gmock/gmock.h>

#include <map>
#include <numeric>
#include <random>

#include "codecs/image_reader.h"
#include "codecs/tiff/tiff_dump.h"
#include "platform/overrides.h"
#include "support/scratch_folder.h"

namespace dravix {
namespace {

using enum TiffStatus;
using enum TiffTag;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;
using Bytes = std::vector<uint8_t>;

// The tests expect this text bare when rows are read or a file is closed, with " A" when an image
// is refused on opening, and with " B" when a file cannot be created. The match is on the whole
// text, so the letter counts.
const std::string kBadFile = "Bad TIFF file (must be valid 8- or 16-bit gray or 24- or 48-bit color file).";

auto throwsText(const std::string& text) { return ThrowsMessage<std::runtime_error>(StrEq(text)); }

// A file made by hand: the header, one strip, and a directory of single LONG values. It starts as 4 x 2 grey bytes.
struct HandMadeTiff {
    Bytes bytes() const
    {
        ByteWriter out(order);
        // The strip directly follows the 8-byte header, which is why `tags` gives 8 as
        // kStripOffsets. The default strip of 8 bytes puts the directory at 16.
        const size_t directory = 8 + strip.size();
        out.u16(static_cast<uint16_t>(order)).u16(42).u32(directory).append(strip).u16(tags.size());
        // The map hands out its tags in ascending order, as TIFF requires of a directory.
        for (const auto& [tag, value] : tags)
            out.u16(static_cast<uint16_t>(tag)).u16(tag == oddTag ? oddType : 4).u32(1).u32(value);
        // The last field is the offset of the next directory. Zero ends the chain; its own offset
        // makes the chain run in a circle.
        return out.u32(loops ? directory : 0).bytes();
    }

    HandMadeTiff with(std::map<TiffTag, uint32_t> changes) const
    {
        HandMadeTiff changed = *this;
        // merge() takes over only the tags that `changes` lacks, so the new values win and the
        // other old ones are kept.
        changes.merge(changed.tags);
        changed.tags = changes;
        return changed;
    }

    Bytes strip = {1, 2, 3, 4, 5, 6, 7, 8};
    std::map<TiffTag, uint32_t> tags = {
        {kImageWidth, 4}, {kImageLength, 2}, {kBitsPerSample, 8}, {kPhotometric, 1}, {kStripOffsets, 8}};
    ByteOrder order = ByteOrder::kLittleEndian;
    // The entry with this tag keeps its count and value and changes only its type. No entry has
    // tag 0, so by default all are LONG.
    TiffTag oddTag{};
    uint16_t oddType = 13;  // by default one that TIFF 6.0 does not have
    bool loops = false;
};

// Packs codes of 9 bits, highest bit first, as TIFF's LZW stores them: 256 and 7 become 0x80,
// 0x01, 0xC0, with zeros after the last code. The width never grows, so this suits only short
// sequences, before a decoder would change to 10 bits.
Bytes lzwCodes(std::initializer_list<int> codes)
{
    Bytes bytes(piecesOf(8, 9 * codes.size()));
    for (size_t at = 0; const int code : codes) {
        for (int bit = 8; bit >= 0; --bit, ++at)
            bytes[at / 8] |= (code >> bit & 1) << (7 - at % 8);
    }
    return bytes;
}

class Tiff : public testing::Test {
protected:
    // The first status that is no success, on the way to all rows of the file.
    TiffStatus read(const Bytes& file)
    {
        test::writeFile(m_path, file);
        cTiffLibrary tiff(m_path);
        TiffStatus status = tiff.openFile();
        if (status == kSuccess)
            status = tiff.readDirectory(0);
        if (status != kSuccess)
            return status;
        // A damaged header can claim a huge image, so the buffer ends at 65536 bytes. The 0xEE
        // filling shows which bytes the decoder did not write.
        m_rows.assign(std::min<uint64_t>(tiff.bytesPerRow() * tiff.m_imageLength, 1 << 16), 0xEE);
        return tiff.readRows(0, 0, tiff.m_imageLength, m_rows, tiff.bytesPerRow());
    }

    Bytes writeLzw(const Bytes& rows, int32_t width, int32_t rowsPerStrip)
    {
        // Opening an existing file adds an image to it, and the new one would then not be the
        // first.
        platform::removeFile(m_path);
        cTiffFile file(m_path, ByteOrder::kBigEndian);
        cTiffLibrary& tiff = file.library();
        tiff.m_imageWidth = width;
        tiff.m_imageLength = static_cast<int32_t>(rows.size() / width);
        tiff.m_rowsPerStrip = rowsPerStrip;
        tiff.m_bitsPerSample[0] = 8;
        tiff.m_compression = TiffCompression::kLzw;
        EXPECT_EQ(tiff.writeDirectory(), kSuccess);
        file.writeRows(rows, 0, tiff.m_imageLength);
        file.close();
        return test::readFile(m_path);
    }

    // The generator lives as long as the test, so each call gives other bytes, yet a run of the
    // test can be repeated exactly.
    Bytes noise(size_t size)
    {
        Bytes bytes(size);
        std::ranges::generate(bytes, [&] { return static_cast<uint8_t>(m_random()); });
        return bytes;
    }

    test::ScratchFolder m_folder;
    std::string m_path = m_folder / "image.tif";
    Bytes m_rows;
    std::mt19937 m_random;
};

TEST_F(Tiff, ANewFileIsHeaderValuesDirectoryAndRows)
{
    Bytes rows(3 * 3 * 4);
    std::iota(rows.begin(), rows.end(), 0);
    TiffDump dump;
    dump.open(m_path,
              {.width = 3, .height = 3, .channels = 3, .bitsPerSample = 8, .xResolution = 75, .yResolution = 150});
    dump.append(std::span(rows).first(9));
    dump.append(std::span(rows).subspan(9));
    dump.close();

    const Bytes file = test::readFile(m_path);
    // After the 8-byte header come the values too long for a directory entry: three depths at 8,
    // the two resolutions as fractions at 14 and 22. The directory with its 14 entries therefore
    // starts at 30.
    const Bytes start =
        ByteWriter().text("II*").u8(0).u32(30).u16(8).u16(8).u16(8).u32(75).u32(1).u32(150).u32(1).u16(14).bytes();
    // The directory takes 2 bytes for its count, 12 for each entry and 4 for the next offset, so
    // the rows start at 204.
    constexpr size_t kRowsOffset = 30 + 2 + 14 * 12 + 4;
    ASSERT_EQ(file.size(), kRowsOffset + 27) << "the fourth row is beyond the image";
    EXPECT_TRUE(std::equal(start.begin(), start.end(), file.begin()));
    EXPECT_TRUE(std::equal(file.begin() + kRowsOffset, file.end(), rows.begin()));

    const cTiffFile reopened = cTiffFile::openImage(m_path);
    EXPECT_EQ(reopened.library().getTagValue(kStripOffsets), kRowsOffset);
    EXPECT_EQ(reopened.library().getTagValue(kStripByteCounts), 27u);
}

TEST_F(Tiff, AWriterAddsItsImageToAnExistingFileAtAnEvenOffset)
{
    TiffDump dump;
    dump.open(m_path, {.width = 1, .height = 1, .bitsPerSample = 8});
    dump.append(Bytes{7});
    dump.close();

    cTiffFile file(m_path);
    EXPECT_EQ(file.library().setTagValue(kPredictor, TiffType::kShort, 1), kNotReady);
    ASSERT_EQ(file.library().writeDirectory(), kSuccess);
    file.writeRows(Bytes{9}, 0, 1);
    // value_or(1) turns a failed seek into an odd number, so that it fails the check too.
    EXPECT_EQ(file.library().seekDirectory(1).value_or(1) % 2, 0u);
    for (Bytes row(1); const auto& [index, sample] : {std::pair(0, 7), std::pair(1, 9)}) {
        ASSERT_EQ(file.library().readDirectory(index), kSuccess);
        file.readRows(row, 0, 1);
        EXPECT_EQ(row[0], sample);
    }
    EXPECT_EQ(file.library().readDirectory(2), kReadFailed);
}

TEST_F(Tiff, AnExistingFileThatCannotBeOpenedFailsWhenUsedButABadDirectoryAtOnce)
{
    test::writeFile(m_path, Bytes{'n', 'o', 't', ' ', 'T', 'I', 'F', 'F'});
    // The constructor does not throw here, although these bytes are no TIFF header. The failure
    // waits for the first use, and close() reports it as well.
    cTiffFile file(m_path);
    Bytes row(4);
    EXPECT_THAT([&] { file.readRows(row, 0, 1); }, throwsText(kBadFile));
    EXPECT_THAT([&] { file.close(); }, throwsText(kBadFile));

    // Here the header is good but the directory names no strips, and this makes the constructor
    // itself throw.
    test::writeFile(m_path, HandMadeTiff{.tags = {{kImageWidth, 4}, {kImageLength, 2}}}.bytes());
    EXPECT_THAT([&] { cTiffFile{m_path}; }, throwsText(kBadFile + " A"));
}

TEST_F(Tiff, AnImageWithoutRowsIsWrittenAsItsDirectoryAlone)
{
    cTiffFile file(m_path);
    EXPECT_EQ(file.library().writeDirectory(), kSuccess);
    // A row beyond the image is dropped without an error. The reader, unlike the writer, then
    // refuses an image without rows.
    file.writeRows(Bytes{1}, 0, 1);
    file.close();
    EXPECT_EQ(read(test::readFile(m_path)), kMalformed);

    TiffDump dump;
    dump.open(m_folder / "dump.tif", {.width = 0, .height = 2, .bitsPerSample = 8});
    dump.append(Bytes(8));
    dump.close();
    EXPECT_EQ(read(test::readFile(m_folder / "dump.tif")), kMalformed);
}

TEST_F(Tiff, MissingFieldsTakeTheirDefaults)
{
    // TIFF gives a sample 1 bit when the depth is left out, as bilevel files often do.
    HandMadeTiff fax = HandMadeTiff{.strip = {0b0111'10'00, 0b1011'0000}}.with({{kCompression, 2}, {kPhotometric, 0}});
    fax.tags.erase(kBitsPerSample);
    EXPECT_EQ(read(fax.bytes()), kSuccess);
    // In the first row 0111 is two white pixels and 10 three black ones, cut to two. Black is 1
    // here, so the row is 0011, or 0x30. In the second, 1011 is four white pixels.
    EXPECT_THAT(m_rows, ElementsAre(0x30, 0));

    // A strip of 3 rows is cut to the 2 that the image has. A resolution of 0 is replaced by 300,
    // just like the absent one.
    test::writeFile(m_path, HandMadeTiff().with({{kRowsPerStrip, 3}, {kYResolution, 0}}).bytes());
    const cTiffFile file = cTiffFile::openImage(m_path);
    const cTiffLibrary& image = file.library();
    EXPECT_EQ(image.m_rowsPerStrip, 2);
    EXPECT_EQ(image.m_xResolution.dpi(), 300);
    EXPECT_EQ(image.m_yResolution.numerator, 300u);
    EXPECT_EQ(image.m_resolutionUnit, 2);
}

// In PackBits, 0x80 is skipped and 0x81 asks for 128 nines, of which the row takes 4. In LZW, 258
// is 7, 7 and 259 is 7, 7, 7, each used before the decoder has finished defining it. With the
// single 7 that makes 6 bytes, and the last 2 keep their filling.
TEST_F(Tiff, DecodersHandleTheCornersOfTheirCodes)
{
    const auto decode = [&](uint32_t compression, const Bytes& strip, std::map<TiffTag, uint32_t> tags = {}) {
        tags[kCompression] = compression;
        EXPECT_EQ(read(HandMadeTiff{.strip = strip}.with(tags).bytes()), kSuccess);
        return m_rows;
    };
    // A header that does nothing, and a run that is cut at the end of its row.
    EXPECT_THAT(decode(32773, {0x80, 0x81, 9, 3, 1, 2, 3, 4}), ElementsAre(9, 9, 9, 9, 1, 2, 3, 4));
    // Codes used as they are defined, a string across two rows, and an early end.
    EXPECT_THAT(decode(5, lzwCodes({256, 7, 258, 259, 257})), ElementsAre(7, 7, 7, 7, 7, 7, 0xEE, 0xEE));
    // Two white pixels, then three black ones of which the last is beyond the row.
    EXPECT_THAT(decode(2, {0b0111'10'00, 0b1011'0000}, {{kBitsPerSample, 1}, {kPhotometric, 0}}), ElementsAre(0x30, 0));
}

TEST_F(Tiff, LzwSurvivesEveryLengthAroundAChangeOfCodeWidth)
{
    // Noise rarely repeats, so nearly every byte takes a code and adds a string. New strings start
    // at 258, and so the table reaches 512 after about 254 bytes and 1024 after about 766. The
    // later centres lie above 2048 - 258 and 4096 - 258, since more pairs repeat in a longer row
    // and save codes.
    for (const int32_t around : {254, 768, 1810, 3950}) {
        for (int32_t length = around - 25; length < around + 25; ++length) {
            const Bytes row = noise(length);
            ASSERT_EQ(read(writeLzw(row, length, 1)), kSuccess);
            ASSERT_EQ(m_rows, row) << length;
        }
    }
}

TEST_F(Tiff, CompressedRowsCanBeReadInAnyOrder)
{
    constexpr int32_t kWidth = 400;
    const Bytes rows = noise(kWidth * 40);
    writeLzw(rows, kWidth, 16);
    cTiffFile file = cTiffFile::openImage(m_path);
    // With strips of 16 rows, this goes on within a strip, steps back in it, crosses into the
    // second at row 16, jumps to the last and returns to the first.
    for (const int32_t first : {5, 10, 3, 14, 35, 0}) {
        Bytes part(kWidth * 5);
        file.readRows(part, first, 5);
        EXPECT_TRUE(std::equal(part.begin(), part.end(), rows.begin() + kWidth * first)) << first;
    }
    // Rows 38 to 40 are asked for, but 39 is the last. The buffer is big enough, so only the range
    // can be at fault.
    EXPECT_THAT([&] { file.readRows(m_rows = rows, 38, 3); }, throwsText(kBadFile));
}

TEST_F(Tiff, AFaultyFileGetsItsStatus)
{
    const HandMadeTiff plain;
    std::map<TiffTag, uint32_t> manyTags;
    for (uint16_t tag = 1000; tag < 1100; ++tag)
        manyTags[TiffTag{tag}] = 0;

    // kMalformed is for values that cannot describe an image, kReadFailed for data that cannot be
    // reached or decoded, and kUnsupported for methods the reader does not have. In "row over 31
    // bits", 2^30 samples of 2 bytes make 2^31 bytes, one more than an int32_t holds.
    const std::tuple<const char*, Bytes, TiffStatus> cases[] = {
        {"empty", {}, kMalformed},
        {"not 42", {'I', 'I', 43, 0, 8, 0, 0, 0}, kMalformed},
        {"no directory", {'M', 'M', 0, 42, 0, 0, 0, 0}, kReadFailed},
        {"no strips", HandMadeTiff{.tags = {{kImageWidth, 4}, {kImageLength, 2}}}.bytes(), kMalformed},
        {"no rows", plain.with({{kImageLength, 0}}).bytes(), kMalformed},
        {"row over 31 bits", plain.with({{kImageWidth, 1 << 30}, {kBitsPerSample, 16}}).bytes(), kMalformed},
        {"11 samples", plain.with({{kSamplesPerPixel, 11}}).bytes(), kMalformed},
        {"width of unknown type", HandMadeTiff{.oddTag = kImageWidth}.bytes(), kMalformed},
        // Taken for offsets, the fraction would place the image on its own bytes.
        {"strips as a fraction",
         HandMadeTiff{.strip = {8, 0, 0, 0, 1, 0, 0, 0}, .oddTag = kStripOffsets, .oddType = 5}.bytes(), kMalformed},
        {"other tag of unknown type", HandMadeTiff{.oddTag = TiffTag{1000}}.with(manyTags).bytes(), kSuccess},
        {"too few strips", plain.with({{kRowsPerStrip, 1}}).bytes(), kReadFailed},
        {"strip beyond the end", plain.with({{kStripOffsets, 0xFFFFFFFF}}).bytes(), kReadFailed},
        {"PackBits cut short", plain.with({{kCompression, 32773}, {kImageWidth, 9000}}).bytes(), kReadFailed},
        {"LZW code undefined", HandMadeTiff{.strip = lzwCodes({256, 1, 300})}.with({{kCompression, 5}}).bytes(),
         kReadFailed},
        {"no such run code", HandMadeTiff{.strip = {0, 0}}.with({{kCompression, 2}}).bytes(), kReadFailed},
        {"JPEG", plain.with({{kCompression, 7}}).bytes(), kUnsupported},
        {"predictor 3", plain.with({{kCompression, 5}, {kPredictor, 3}}).bytes(), kUnsupported},
        {"16-bit differences", plain.with({{kCompression, 5}, {kPredictor, 2}, {kBitsPerSample, 16}}).bytes(),
         kUnsupported},
    };
    for (const auto& [name, file, status] : cases)
        EXPECT_EQ(read(file), status) << name;
}

TEST_F(Tiff, AChainThatLoopsIsNotFollowedForEver)
{
    test::writeFile(m_path, HandMadeTiff{.loops = true}.bytes());
    cTiffLibrary tiff(m_path);
    ASSERT_EQ(tiff.openFile(), kSuccess);
    // The only directory names itself as the next, so a reader that just followed offsets would
    // take it for a second image.
    EXPECT_EQ(tiff.readDirectory(1), kReadFailed);
    ASSERT_EQ(tiff.readDirectory(0), kSuccess);
    tiff.setNewFileDefaults();
    tiff.m_imageWidth = tiff.m_imageLength = 1;
    // A new directory is linked to the end of the chain, and a loop has no end.
    EXPECT_EQ(tiff.writeDirectory(), kWriteFailed);
}

TEST_F(Tiff, DamageNeverCrashesTheReader)
{
    const Bytes lzw = writeLzw(noise(120), 20, 2);
    // Each cut takes away at least three bytes. Which failure follows depends on the place, so
    // only success is ruled out.
    for (size_t size = 0; size < lzw.size() - 2; size += 3)
        EXPECT_NE(read({lzw.begin(), lzw.begin() + size}), kSuccess) << size;

    const HandMadeTiff random{.strip = noise(60)};
    for (const Bytes& original :
         {lzw, random.with({{kCompression, 2}}).bytes(), random.with({{kCompression, 32773}}).bytes()}) {
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = original;
            for (const uint8_t byte : noise(3))
                damaged[m_random() % damaged.size()] = byte;
            // The changed bytes may be harmless pixels, so any status will do. What counts is that
            // the call returns.
            std::ignore = read(damaged);
        }
    }
}

TEST_F(Tiff, OpeningAnImageRefusesAllButGreyAndColourAndCreatesNothing)
{
    const auto open = [&] { cTiffFile::openImage(m_path); };
    EXPECT_THAT(open, throwsText(kBadFile + " A"));
    EXPECT_TRUE(m_folder.list().empty());

    const std::map<TiffTag, uint32_t> others[] = {
        {{kBitsPerSample, 1}},
        {{kPhotometric, 3}},
        {{kPhotometric, 2}, {kSamplesPerPixel, 4}},
        {{kPhotometric, 2}, {kSamplesPerPixel, 3}},  // one depth, which describes the first sample only
        {{kPhotometric, 2}, {kSamplesPerPixel, 3}, {kPlanarConfig, 2}},
    };
    for (const auto& tags : others) {
        test::writeFile(m_path, HandMadeTiff().with(tags).bytes());
        EXPECT_THAT(open, throwsText(kBadFile + " A"));
    }
}

TEST_F(Tiff, AFailedWriteThrowsItsTextButADumpIsOnlyDropped)
{
    EXPECT_THAT([&] { cTiffFile(m_folder / "missing/image.tif"); }, throwsText(kBadFile + " B"));

    // Noise does not shrink under LZW, so 2000 bytes of it cannot fit into 1000.
    const platform::DiskLimit disk(1000);
    EXPECT_THAT([&] { writeLzw(noise(2000), 2000, 1); }, throwsText("Unable to write TIFF file."));

    TiffDump dump;
    dump.open(m_folder / "dump.tif", {.width = 1000, .height = 2});
    ASSERT_TRUE(dump);
    dump.append(noise(2000));
    EXPECT_FALSE(dump);
    // A dump that has turned false must take further rows without throwing.
    dump.append(noise(2000));
}

TEST_F(Tiff, ImageReaderGivesHostOrderColourWithBlackAtZero)
{
    const HandMadeTiff file{.strip = {0x12, 0x34, 0xFF, 0xFF}, .order = ByteOrder::kBigEndian};
    test::writeFile(m_path,
                    file.with({{kImageWidth, 2}, {kImageLength, 1}, {kBitsPerSample, 16}, {kPhotometric, 0}}).bytes());
    std::vector<uint16_t> samples(6);
    ImageReader(m_path).readRow(0, samples);
    // Zero is white in this file, so samples are inverted: 0xFFFF - 0x1234 is 0xEDCB, and 0xFFFF
    // becomes 0. Each grey value is repeated for red, green and blue.
    EXPECT_THAT(samples, ElementsAre(0xEDCB, 0xEDCB, 0xEDCB, 0, 0, 0));
}

}  // namespace
}  // namespace dravix
