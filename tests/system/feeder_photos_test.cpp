// Several photos through the feeder, without a preview: each output takes the next sheet and gives it as it would
// without several photos, and a sheet is given once, whole or photo by photo as the caller chooses them.
#include "platform/printer.h"
#include "simulated/samples/samples.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

constexpr LONG kOutputDpi = 50;
constexpr int kSheets = 3;
// The feeder's bed, as large as the sample bed, at the output resolution.
constexpr int32_t kBedHeight = 3510;
constexpr int kSheetWidth = 425, kSheetHeight = 585;

// Several photos alone, or with another of the page analysis's modes.
enum class Mode { kSeveralPhotos, kStraighten, kAutoCrop };

// What one output gave, and how many sheets had been fed by its end.
struct Output {
    Image picture;
    size_t fed = 0;
};

bool operator==(const Output& a, const Output& b)
{
    return a.fed == b.fed && a.picture.width() == b.picture.width() && a.picture.height() == b.picture.height() &&
           a.picture.bytes == b.picture.bytes;
}

void PrintTo(const Output& output, std::ostream* out)
{
    *out << output.picture.width() << "x" << output.picture.height() << ", fed " << output.fed;
}

class FeederPhotos : public SessionTest, public ::testing::WithParamInterface<Mode> {
protected:
    // A page with one level photo, the sample bed's three turned ones, and another page.
    void startFresh(bool severalPhotos)
    {
        scanner->feeder.height = kBedHeight;
        scanner->feeder.sheets = {{simulated::samplePage(1)}, {simulated::sampleBed()}, {simulated::samplePage(3)}};
        start();
        vortan->put_ADFEnabled(1);
        vortan->put_FinalResolution(kOutputDpi);
        vortan->put_AutoStraightenEnabled(GetParam() == Mode::kStraighten);
        vortan->put_AutoCropEnabled(GetParam() == Mode::kAutoCrop);
        photos->put_MultiPhotoEnabled(severalPhotos);
    }

    size_t fed() const { return kSheets - scanner->feeder.sheets.size(); }
    Output saved() { return {save(), fed()}; }

    // The pages of one print of every sheet in the tray.
    std::vector<Output> printed()
    {
        std::vector<Output> pages;
        const platform::RasterPrinter printer({{85, 110}, {10, 10}}, [&](auto call, const auto& page) {
            if (call == platform::SpoolerCall::kEndPage)
                pages.push_back({pictureOf(page), fed()});
            return pages.size() > kSheets ? platform::kSpoolerError : platform::kSpoolerDone;
        });
        settle();
        EXPECT_EQ(vortan->Print(printer.handle()), S_OK);
        EXPECT_THAT(errors(), ::testing::IsEmpty());
        return pages;
    }

    // Each sheet as a save gives it without several photos.
    std::vector<Output> sheetsSavedPlainly()
    {
        startFresh(false);
        std::vector<Output> sheets;
        for (int sheet = 0; sheet < kSheets; ++sheet)
            sheets.push_back(saved());
        return sheets;
    }
};

std::string modeName(const ::testing::TestParamInfo<Mode>& mode)
{
    constexpr const char* kNames[] = {"Alone", "Straighten", "AutoCrop"};
    return kNames[static_cast<int>(mode.param)];
}

INSTANTIATE_TEST_SUITE_P(, FeederPhotos, ::testing::Values(Mode::kSeveralPhotos, Mode::kStraighten, Mode::kAutoCrop),
                         modeName);

TEST_P(FeederPhotos, EachOfThreeSavesIsTheNextSheetWhole)
{
    const std::vector<Output> plain = sheetsSavedPlainly();
    if (GetParam() != Mode::kAutoCrop) {
        for (const Output& sheet : plain) {
            EXPECT_EQ(sheet.picture.width(), kSheetWidth);
            EXPECT_EQ(sheet.picture.height(), kSheetHeight);
        }
    }

    startFresh(true);
    std::vector<Output> several;
    for (int sheet = 0; sheet < kSheets; ++sheet)
        several.push_back(saved());
    EXPECT_EQ(several, plain);
    EXPECT_EQ(get(&IVortan::get_ADFReady), 0);

    // The tray is empty, and a further save says so as it does without several photos.
    EXPECT_EQ(saveAs("another"), S_OK);
    EXPECT_THAT(errors(), ::testing::ElementsAre(kScannerADFEmpty));
}

TEST_P(FeederPhotos, APrintHasAPageForEachSheet)
{
    startFresh(false);
    const std::vector<Output> plain = printed();
    ASSERT_EQ(plain.size(), size_t{kSheets});
    for (size_t page = 0; page < plain.size(); ++page)
        EXPECT_EQ(plain[page].fed, page + 1);

    startFresh(true);
    EXPECT_EQ(printed(), plain);
}

// A hand-over, a save and a print, one sheet each: the print finds one sheet left.
TEST_P(FeederPhotos, EachOutputMemberTakesTheNextSheet)
{
    const auto outputs = [&](bool severalPhotos) {
        startFresh(severalPhotos);
        settle();
        EXPECT_EQ(vortan->SaveToWIA(), S_OK);
        std::vector<Output> made{{received(), fed()}, saved()};
        for (Output& page : printed())
            made.push_back(std::move(page));
        return made;
    };
    const std::vector<Output> plain = outputs(false);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain.back().fed, size_t{kSheets});
    EXPECT_EQ(outputs(true), plain);
}

// A caller who asks what the image will be scans the sheet before saving it; one who chooses a photo of it has it
// served from the same scan. Either way the next save without a photo chosen takes the next sheet.
TEST_P(FeederPhotos, ASheetIsGivenOnceWhateverComesBetween)
{
    const std::vector<Output> plain = sheetsSavedPlainly();

    startFresh(true);
    get(&IVortan::get_TwainImageInfo);
    // Under automatic crop the answer takes no scan.
    EXPECT_EQ(fed(), GetParam() == Mode::kAutoCrop ? 0u : 1u);
    EXPECT_EQ(saved(), plain[0]);

    ASSERT_EQ(get(&IMultiPhoto::get_NumberOfPhotos), 1);
    photos->put_CurrentPhoto(0);
    const Output photo = saved();
    EXPECT_EQ(photo.fed, 1u);
    EXPECT_LT(photo.picture.width(), kSheetWidth);
    EXPECT_LT(photo.picture.height(), kSheetHeight);

    EXPECT_EQ(saved(), plain[1]);
    EXPECT_EQ(saved(), plain[2]);
}

}  // namespace
}  // namespace dravix::test
