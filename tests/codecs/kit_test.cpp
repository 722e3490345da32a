// What the files hold is checked by other programs, in tests/interchange.
#include "codecs/kit/kit.h"

#include <gmock/gmock.h>

#include <random>

#include "support/private_environment.h"

namespace dravix {
namespace {

using enum KitResult;
using enum KitFileType;
using testing::ElementsAre;
using testing::IsEmpty;
using Bytes = std::vector<uint8_t>;

KitBitmap bitmapOver(std::span<uint8_t> pixels, int32_t width, int32_t height, int32_t bitsPerPixel)
{
    KitBitmap bitmap;
    kitInitBitmap(bitmap, width, height, bitsPerPixel);
    // Dividing by the height counts row padding into the line: 8 bytes for 2 rows give 4 a line,
    // though one 24-bit pixel takes 3. The height must not be zero.
    bitmap.bytesPerLine = pixels.size() / height;
    bitmap.pixels = pixels;
    return bitmap;
}

Bytes pixelsOf(const KitBitmap& bitmap) { return {bitmap.pixels.begin(), bitmap.pixels.end()}; }

class Kit : public testing::Test {
protected:
    KitBitmap load(int32_t page)
    {
        KitBitmap bitmap;
        EXPECT_EQ(kitLoadFile(m_path, bitmap, page), kSuccess) << "page " << page;
        return bitmap;
    }

    test::PrivateEnvironment m_machine;
    test::ScratchFolder m_folder;
    std::string m_path = m_folder / "image";
};

class EveryFormat : public Kit, public testing::WithParamInterface<KitFileType> {
protected:
    // Rows of noise, until the callback gives its last answer.
    KitResult save(int32_t rows, KitRow last, int32_t bitsPerPixel = 24)
    {
        KitBitmap bitmap;
        kitInitBitmap(bitmap, 200, 100, bitsPerPixel);
        // Seeded alike in each call, so two saves with the same arguments get the same noise, and
        // a file size measured once holds for the next save.
        std::mt19937 random;
        m_calls = 0;
        return kitSaveFile(m_path, bitmap, GetParam(), {}, [&](std::span<uint8_t> row) {
            std::ranges::generate(row, [&] { return static_cast<uint8_t>(random()); });
            // The count includes the call that gives `last`: with 40 rows, calls 1 to 40 fill a
            // row and call 41 ends the image, which leaves m_calls at 41.
            return m_calls++ < rows ? KitRow::kFilled : last;
        });
    }

    void TearDown() override { EXPECT_THAT(m_machine.temporary.list(), IsEmpty()); }

    int32_t m_calls = 0;
};

INSTANTIATE_TEST_SUITE_P(Kit, EveryFormat, testing::Values(kTiff, kLzwTiff, kPict, kJpeg, kPcx, kGif, kFlashPix, kPng));

TEST_P(EveryFormat, AsksForEachRowOnce)
{
    // The image has 100 rows, so kAbort could only answer a 101st call. Success shows that no such
    // call is made.
    EXPECT_EQ(save(100, KitRow::kAbort), kSuccess);
    EXPECT_EQ(m_calls, 100);
    EXPECT_EQ(save(40, KitRow::kEndOfImage), kSuccess);
    EXPECT_EQ(m_calls, 41);
}

TEST_P(EveryFormat, AFailedSaveLeavesNoFile)
{
    EXPECT_EQ(save(40, KitRow::kAbort, 8), kAborted);
    EXPECT_THAT(m_folder.list(), IsEmpty());
    EXPECT_EQ(save(0, KitRow::kEndOfImage), kWriteFailed);
    EXPECT_THAT(m_folder.list(), IsEmpty());

    ASSERT_EQ(save(100, KitRow::kAbort, 8), kSuccess);
    // First one byte less than the file needs, then hardly any room. The complete file from the
    // save above still exists when the first round starts and has to be gone after it.
    for (const size_t room : {test::readFile(m_path).size() - 1, size_t{4}}) {
        const platform::DiskLimit disk(room);
        EXPECT_EQ(save(100, KitRow::kAbort, 8), kWriteFailed) << room;
        EXPECT_THAT(m_folder.list(), IsEmpty());
    }

    m_path = m_folder / "missing/image";
    EXPECT_EQ(save(100, KitRow::kAbort), kOpenFailed);
}

TEST_P(EveryFormat, AWholeGreyImageNeedsNoTemporaryFolder)
{
    m_machine.folders.temporary = m_folder / "missing";
    EXPECT_EQ(save(100, KitRow::kAbort, 8), kSuccess);
}

TEST_F(Kit, ASaveThatCannotBeginLeavesAnExistingFileAlone)
{
    test::writeFile(m_path, "kept");
    Bytes pixels(4);
    EXPECT_EQ(kitSaveFile(m_path, bitmapOver(pixels, 1, 1, 32), kPng), kBadDepth);
    // Two 24-bit pixels take 6 bytes, but the line has only 4.
    EXPECT_EQ(kitSaveFile(m_path, bitmapOver(pixels, 2, 1, 24), kPng), kBadArgument);
    EXPECT_EQ(kitSaveFile(m_path, bitmapOver(pixels, 1, 1, 24), KitFileType{99}), kBadFormat);
    EXPECT_EQ(test::readFile(m_path).size(), 4u);
}

TEST_F(Kit, AnImageTooLargeForItsFormatFails)
{
    // A width of 70000 is more than 65535, the most that a 16-bit field can hold, and these four
    // formats store their sizes in such fields.
    Bytes pixels(70000);
    for (const KitFileType type : {kPict, kJpeg, kPcx, kGif})
        EXPECT_EQ(kitSaveFile(m_path, bitmapOver(pixels, 70000, 1, 8), type), kWriteFailed);
    EXPECT_THAT(m_folder.list(), IsEmpty());
}

TEST_F(Kit, PagesReloadInRgbOrderWithoutPadding)
{
    // Each row is one pixel in blue, green, red order and a padding byte, so 1, 2, 3 has to come
    // back as 3, 2, 1 and 0xEE not at all.
    Bytes padded = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
    Bytes deep = {1, 2, 3, 4, 5, 6};
    KitBitmap deepColor = bitmapOver(deep, 1, 1, 48);
    deepColor.order = KitOrder::kRgb;
    deepColor.yResolution = 75;
    KitSaveOptions narrowed;
    narrowed.bitsPerPixel = 8;
    ASSERT_EQ(kitSavePage(m_path, bitmapOver(padded, 1, 2, 24), 1), kSuccess);
    ASSERT_EQ(kitSavePage(m_path, deepColor, 2), kSuccess);
    ASSERT_EQ(kitSavePage(m_path, bitmapOver(deep, 3, 1, 16), 3, narrowed), kSuccess);

    KitBitmap page;
    std::vector<int32_t> progress;
    ASSERT_EQ(kitLoadFile(m_path, page, 1, [&](int32_t rows) { progress.push_back(rows); }), kSuccess);
    EXPECT_THAT(progress, ElementsAre(1, 2));
    EXPECT_THAT(pixelsOf(page), ElementsAre(3, 2, 1, 6, 5, 4));
    ASSERT_EQ(kitChangeColorRes(page, 48), kSuccess);
    // Widening moves the old byte to the high half of a little-endian sample: 3 becomes the bytes
    // 0, 3, which is 0x0300.
    EXPECT_THAT(pixelsOf(page), ElementsAre(0, 3, 0, 2, 0, 1, 0, 6, 0, 5, 0, 4));

    EXPECT_EQ(pixelsOf(load(2)), deep);
    EXPECT_EQ(load(2).yResolution, 75);

    page = load(3);
    ASSERT_EQ(kitChangeColorRes(page, 16), kSuccess);
    // Narrowing kept the high bytes 2, 4 and 6 of the samples 0x0201, 0x0403 and 0x0605. They must
    // still be there after this failure, because a failed load leaves its bitmap alone.
    EXPECT_EQ(kitLoadFile(m_path, page, 4), kReadFailed);
    EXPECT_THAT(pixelsOf(page), ElementsAre(0, 2, 0, 4, 0, 6));
}

TEST_F(Kit, SavingAPageLeavesTheEarlierOnesAsTheyAre)
{
    Bytes first(500, 1), second(500, 2), other(500, 9);
    const auto save = [&](Bytes& pixels, int32_t page) {
        return kitSavePage(m_path, bitmapOver(pixels, 50, 10, 8), page);
    };
    ASSERT_EQ(save(first, 1), kSuccess);
    const Bytes onePage = test::readFile(m_path);
    // Pages have to follow one another: with one page in the file, 2 is the only new number it
    // accepts.
    EXPECT_EQ(save(second, 3), kBadArgument);
    {
        // Leaves 400 bytes beyond the one-page file, too few for the 500 pixels. The block ends
        // the limit before the later saves.
        const platform::DiskLimit disk(onePage.size() + 400);
        EXPECT_EQ(save(second, 2), kWriteFailed);
    }
    EXPECT_EQ(test::readFile(m_path), onePage);

    ASSERT_EQ(save(second, 2), kSuccess);
    ASSERT_EQ(save(second, 3), kSuccess);
    // Saving page 2 of 3 again drops page 3 as well, so a caller has to save the later pages anew.
    ASSERT_EQ(save(other, 2), kSuccess);
    EXPECT_EQ(pixelsOf(load(1)), first);
    EXPECT_EQ(pixelsOf(load(2)), other);
    KitBitmap third;
    EXPECT_EQ(kitLoadFile(m_path, third, 3), kReadFailed);
}

TEST_F(Kit, IndexedImagesReloadAndConvertThroughTheirPalette)
{
    // The top bit is the left pixel, so the rows are 1, 0 and 0, 1. Without a palette, 1 turns
    // into 255 and 0 stays 0.
    Bytes bits = {0b1000'0000, 0b0100'0000};
    KitBitmap bitmap = bitmapOver(bits, 2, 2, 1);
    ASSERT_EQ(kitSaveFile(m_path, bitmap, kTiff), kSuccess);
    KitBitmap loaded = load(1);
    ASSERT_EQ(kitChangeBitDepth(loaded, 8), kSuccess);
    EXPECT_THAT(pixelsOf(loaded), ElementsAre(255, 0, 0, 255));

    bitmap.palette = {{1, 2, 3}, {4, 5, 6}};
    ASSERT_EQ(kitSaveFile(m_path, bitmap, kLzwTiff), kSuccess);
    loaded = load(1);
    // Only the first row stays. Its pixels 1 and 0 pick the palette entries 4, 5, 6 and 1, 2, 3.
    ASSERT_EQ(kitTrimBitmap(loaded, 1), kSuccess);
    ASSERT_EQ(kitChangeColorRes(loaded, 24), kSuccess);
    EXPECT_THAT(pixelsOf(loaded), ElementsAre(4, 5, 6, 1, 2, 3));
}

}  // namespace
}  // namespace dravix
