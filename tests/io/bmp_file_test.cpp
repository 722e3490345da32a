/*
 * Runs images through the conversion chain into a BMP destination and checks the bytes that reach
 * the disk. The path travels over the bus, so it must be put there before a destination opens. One
 * helper writes a whole picture and reads the file back. The other only opens and closes, which is
 * enough for sizes, progress, cancelling and open errors. Both commit after a success and discard
 * in either case.
 */
#include "io/destinations/bmp_file.h"

#include <gtest/gtest.h>

#include "codecs/bytes.h"
#include "io/output_chain.h"
#include "pipeline/palette.h"
#include "platform/text.h"
#include "support/private_environment.h"

namespace dravix::test {
namespace {

// Byte offsets from the start of the file, whose 14-byte file header precedes the info header: the
// height at 22 is byte 8 of the latter.
constexpr size_t kFileSizeAt = 2, kPixelOffsetAt = 10, kHeightAt = 22, kImageSizeAt = 34, kDensityAt = 38;

struct BmpFile : testing::Test {
    BmpFile() { saveAs(environment.host / "scan.bmp"); }

    // The wide string is a member, so the pointer put on the bus stays valid after the return.
    void saveAs(const std::string& name)
    {
        path = name;
        busPath = platform::Bstr(platform::toWide(name));
        bus.put(kParamFilePath, busPath.get());
    }

    // With endsAfter the source stops before the height that its format announces. The file is
    // read only after finish(), so it is the committed one that the tests see.
    Status save(Image image, int endsAfter = INT32_MAX)
    {
        OutputChain chain(std::move(image), destination);
        chain.source.endsAfter = endsAfter;
        const Status status = chain.run(64);
        EXPECT_EQ(destination.close(), kNoError) << "closed again";
        finish(status);
        file = readFile(path);
        return status;
    }

    // The discard after a commit must leave the file alone, since save() reads it afterwards.
    void finish(Status status)
    {
        if (status == kNoError) {
            EXPECT_EQ(destination.commit(), kNoError);
        }
        destination.discard();
    }

    // Opens for an image without pixels, so that it can be of any size.
    Status openFor(int width, int height)
    {
        Image image = Image::blank(kPixelGrey8Padded, 0, 0);
        image.format.setWidth(width);
        image.format.setHeight(height);
        ImageSource source(bus.root(), image);
        destination.connect(&source);
        const Status status = destination.open();
        // The status returned is that of open() alone; no row is pulled in between.
        destination.close();
        finish(status);
        return status;
    }

    uint32_t field(size_t offset) const { return load32(&file.at(offset)); }

    // The headers take 14 + 40 = 54 bytes and rows are stored last first, so row y starts at 54 +
    // stride * (height - 1 - y). The size is asserted first to keep these indexes inside the file.
    void expectColorImage(int width, int height, size_t stride) const
    {
        ASSERT_EQ(file.size(), 54 + stride * height);
        EXPECT_EQ(field(kFileSizeAt), file.size());
        EXPECT_EQ(field(kHeightAt), uint32_t(height));
        EXPECT_EQ(field(kImageSizeAt), stride * height);
        for (int y = 0; y < height; ++y) {
            for (const int x : {0, width / 2, width - 1})
                ASSERT_EQ(fromBgr(&file[54 + stride * (height - 1 - y) + 3 * x]), colorAt(x, y)) << x << ", " << y;
        }
    }

    PrivateEnvironment environment;
    FakeBus bus{{{kParamImageType, kImageColor}}};
    TBMPFile destination{bus.root()};
    std::string path;
    platform::Bstr busPath;
    std::vector<uint8_t> file;
};

TEST_F(BmpFile, HoldsTheRowsBottomUp)
{
    ASSERT_EQ(save(colorImage(1001, 150)), kNoError);
    // 1001 pixels take 3003 bytes, padded to 3004.
    expectColorImage(1001, 150, 3004);
    // 300 dpi in pixels per metre: 300 / 0.0254 = 11811.02.
    EXPECT_EQ(field(kDensityAt), 11811u);
}

TEST_F(BmpFile, ShrinksToAnImageThatEndsEarly)
{
    // The source announces 3000 rows and gives 2000, so height, image size and file length must
    // all follow the rows received.
    ASSERT_EQ(save(colorImage(201, 3000), 2000), kNoError);
    expectColorImage(201, 2000, 604);

    Tpalette palette;
    palette.m_count = 1;
    palette.m_entries[0] = {0, 0x11, 0x22, 0x33};
    Image indexed = Image::blank(kPixelIndexed8, 3, 10);
    indexed.format.m_palette = &palette;
    ASSERT_EQ(save(indexed, 4), kNoError);
    // A full table of 256 four-byte colours is written although the palette has one entry; each
    // row of 3 pixels is padded to 4 bytes.
    EXPECT_EQ(file.size(), 54u + 1024 + 4 * 4);
    // Colours are stored blue first, so the bytes 33 22 11 00 read as 0x112233.
    EXPECT_EQ(field(54), 0x112233u);

    EXPECT_EQ(save(colorImage(4, 4), 0), kFileWriteError) << "no rows are no image";
}

TEST_F(BmpFile, DeepPixelsAreForGreyAndColourOnly)
{
    bus.put(kParamHwBitDepth, 12);
    bus.put(kParamDeepPixelEnabled, true);
    EXPECT_EQ(destination.getOutputMode(), kLayoutDib);
    bus.put(kParamTwain48bitEnabled, true);
    const Image image = colorImage(1001, 2);
    ASSERT_EQ(save(image), kNoError);
    ASSERT_EQ(file.size(), 54u + 2 * 6006);
    // The first image row, 1001 pixels of 6 bytes, comes last in the file.
    EXPECT_EQ(std::vector(file.end() - 6006, file.end()), image.line(0));

    bus.put(kParamImageType, kImageBitmap);
    Image bilevel = Image::blank(kPixelBilevel, 9, 2);
    bilevel.bytes = {0xA5, 0x80, 0x0F, 0x00};
    ASSERT_EQ(save(bilevel), kNoError);
    // Two palette entries of 4 bytes move the pixels from 54 to 62. Each row of 9 pixels needs 2
    // bytes, padded to 4, so the file ends at 62 + 2 * 4 = 70.
    EXPECT_EQ(field(kPixelOffsetAt), 62u);
    EXPECT_EQ(field(kFileSizeAt), 70u);
    EXPECT_EQ(std::vector(file.begin() + 62, file.end()), (std::vector<uint8_t>{0x0F, 0, 0, 0, 0xA5, 0x80, 0, 0}));
}

TEST_F(BmpFile, ALargeFileGetsItsSpaceFirstAndCanBeCancelledMeanwhile)
{
    int reports = 0;
    int cancelAt = -1;
    // Every report also sets or clears the cancel flag; with cancelAt at -1 the count never
    // matches.
    const Listener progress(bus.root(), kParamPercentDone, [&] { bus.put(kParamCancel, ++reports == cancelAt); });
    EXPECT_EQ(openFor(1024, 49 * 1024), kNoError);
    EXPECT_EQ(reports, 0);

    // With its header and palette the file is a little over 50 MiB.
    EXPECT_EQ(openFor(1024, 50 * 1024), kNoError);
    // One report for each MiB begun: 50 MiB and 1078 bytes make 51. The exchange restarts the
    // count for the cancelled run below.
    EXPECT_EQ(std::exchange(reports, 0), 51);
    // The file has its full length though no row was written; 1078 is 54 bytes of headers and 1024
    // of palette.
    EXPECT_EQ(platform::File(path, platform::File::Mode::kRead).size(), 52428800u + 1078);

    cancelAt = 3;
    EXPECT_EQ(openFor(1024, 50 * 1024), kUserCancel);
    EXPECT_EQ(reports, 3);
}

TEST_F(BmpFile, EachFailureHasItsStatus)
{
    // At one byte a pixel this is 2^32 bytes, more than the 32-bit size field can hold.
    EXPECT_EQ(openFor(65536, 65536), kFileExceedsMaxSupportedSize);
    {
        // The block ends the limit before the cases below, which must fail for other reasons.
        const platform::DiskLimit disk(1000);
        EXPECT_EQ(openFor(1024, 50 * 1024), kDiskFull);
        EXPECT_EQ(save(colorImage(100, 100)), kDiskFull);
    }
    saveAs(environment.host / "no folder/a.bmp");
    EXPECT_EQ(openFor(4, 4), kFileCreateError);
    // The path is now that of an existing folder.
    saveAs(environment.host.path());
    EXPECT_EQ(openFor(4, 4), kFileWriteError) << "access denied";
}

}  // namespace
}  // namespace dravix::test
