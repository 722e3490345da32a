// A switch between the glass and the feeder, asked for from a sink while a job runs, waits for the job's end: the job
// delivers the whole picture of the source that it began with, as it would have without the switch, and the switch
// comes after it. The film adapter's switch does nothing while the engine is busy. A call that takes the cached image
// away in mid-job ends the job with an error, and a save then keeps the file that was there.
#include <functional>
#include <optional>
#include <ostream>

#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using simulated::Color;
using simulated::Scene;

enum class Mode { kAutoCrop, kStraighten, kSeveralPhotos, kPlain };
enum class Job { kBmpSave, kKitSave, kPrint, kHandOver, kPreview };

constexpr LONG kOutputDpi = 50;
constexpr int kSheets = 3;
constexpr LONG kHalfwayPercent = 40;

simulated::Picture flat(Color color, int32_t width, int32_t height)
{
    return {width, height, 300, [color](int32_t, int32_t) { return toPixel(color); }};
}

// Two turned photos: something for each mode to find, cut and straighten.
Scene twoPhotos(int32_t height, Color color)
{
    return Scene{2550, height, simulated::kLidColor, {}}
        .lay(flat(color, 1600, 1000), 1200, 800, 3)
        .lay(flat(color, 900, 1200), 1500, 2300, -4);
}

struct Row {
    bool feeder;  // the job's source; else the glass
    Mode mode;
    Job job;
    bool previewed = false;
    bool toFilm = false;  // the switch asked for is to the film adapter; else to the other of the glass and the feeder
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << (row.feeder ? "feeder" : "glass") << " mode " << static_cast<int>(row.mode) << " job "
         << static_cast<int>(row.job) << (row.previewed ? " previewed" : "") << (row.toFilm ? " to film" : "");
}

class JobInterrupted : public SessionTest, public ::testing::WithParamInterface<Row> {
protected:
    JobInterrupted()
    {
        scanner->bed = twoPhotos(3510, {0.6f, 0.03f, 0.03f});
        // Lines come a few at a time, so that the job is seen to progress.
        scanner->electronics.linesPerRead = 40;
    }

    void startFresh()
    {
        const Mode mode = GetParam().mode;
        scanner->feeder.sheets.assign(kSheets, {twoPhotos(3300, {0.03f, 0.6f, 0.03f})});
        start();
        vortan->put_FinalResolution(kOutputDpi);
        vortan->put_AutoCropEnabled(mode == Mode::kAutoCrop);
        vortan->put_AutoStraightenEnabled(mode == Mode::kStraighten);
        photos->put_MultiPhotoEnabled(mode == Mode::kSeveralPhotos);
        vortan->put_ADFEnabled(GetParam().feeder);
        settle();
    }

    // What the job delivered: the picture saved, handed over or previewed, or each page printed.
    std::vector<Image> runJob()
    {
        switch (GetParam().job) {
        case Job::kBmpSave: return {saveTo(UI_BMP)};
        case Job::kKitSave: return {saveTo(UI_TIFF)};
        case Job::kHandOver: EXPECT_EQ(vortan->SaveToWIA(), S_OK); return {received()};
        case Job::kPreview: preview(); return {received()};
        case Job::kPrint: return print(kSheets);
        }
        return {};
    }

    // Nothing when the save failed.
    Image saveTo(UI_FILE_FORMAT format)
    {
        EXPECT_EQ(saveAs("saved", format), S_OK);
        return errors().empty() ? readPicture(folder / "saved") : Image{};
    }

    // From the first progress event at or past the middle of the job.
    void callHalfway(const std::function<void()>& call)
    {
        sink->react = [this, call, called = false](const Event& event) mutable {
            if (!called && event.kind == Event::kImage && event.percent >= kHalfwayPercent) {
                called = true;
                call();
            }
            return S_OK;
        };
    }
};

using SourceChangeDuringJob = JobInterrupted;

TEST_P(SourceChangeDuringJob, WaitsForTheJobWhichDeliversTheWholePictureOfTheOldSource)
{
    const auto [fromFeeder, mode, job, previewed, toFilm] = GetParam();
    startFresh();
    const std::vector<Image> unswitched = runJob();
    const size_t sheetsLeft = scanner->feeder.sheets.size();
    ASSERT_THAT(errors(), ::testing::IsEmpty());

    startFresh();
    std::optional<HRESULT> answer;
    callHalfway([&] { answer = toFilm ? vortan->put_BrelScanEnabled(1) : vortan->put_ADFEnabled(!fromFeeder); });
    const std::vector<Image> switched = runJob();
    sink->react = nullptr;
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, S_OK);
    EXPECT_THAT(errors(), ::testing::IsEmpty());
    EXPECT_EQ(scanner->feeder.sheets.size(), sheetsLeft);
    ASSERT_EQ(switched.size(), unswitched.size());
    for (size_t picture = 0; picture < switched.size(); ++picture) {
        EXPECT_EQ(switched[picture].width(), unswitched[picture].width());
        EXPECT_EQ(switched[picture].height(), unswitched[picture].height());
        EXPECT_TRUE(switched[picture].bytes == unswitched[picture].bytes);
    }

    settle();
    EXPECT_EQ(get(&IVortan2::get_ADFEnabled), toFilm ? fromFeeder : !fromFeeder);
    EXPECT_FALSE(get(&IVortan::get_BrelScanEnabled));
}

std::vector<Row> everyRow()
{
    std::vector<Row> rows;
    for (const bool feeder : {false, true}) {
        for (const Mode mode : {Mode::kAutoCrop, Mode::kStraighten, Mode::kSeveralPhotos, Mode::kPlain}) {
            for (const Job job : {Job::kBmpSave, Job::kKitSave, Job::kPrint, Job::kHandOver, Job::kPreview})
                rows.push_back({feeder, mode, job});
        }
    }
    for (const Mode mode : {Mode::kAutoCrop, Mode::kStraighten, Mode::kSeveralPhotos, Mode::kPlain}) {
        for (const Job job : {Job::kBmpSave, Job::kPreview})
            rows.push_back({false, mode, job, false, true});
    }
    return rows;
}

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    constexpr const char* kModes[] = {"AutoCrop", "Straighten", "SeveralPhotos", "Plain"};
    constexpr const char* kJobs[] = {"BmpSave", "KitSave", "Print", "HandOver", "Preview"};
    const Row& row = info.param;
    const char* change = row.toFilm ? "GlassToFilm" : row.feeder ? "FeederToGlass" : "GlassToFeeder";
    return std::string(change) + kModes[static_cast<int>(row.mode)] + kJobs[static_cast<int>(row.job)];
}

INSTANTIATE_TEST_SUITE_P(, SourceChangeDuringJob, ::testing::ValuesIn(everyRow()), rowName);

// Restoring the defaults starts a new job, which drops the cached image. A job that the image was serving, or was to
// serve once recorded, then has no more lines to give: it ends with an error, and a save keeps the earlier file, rather
// than pass the lines that came for the whole picture. One that does not depend on the image comes whole.
using NewJobDuringJob = JobInterrupted;

TEST_P(NewJobDuringJob, EndsItWithAnErrorOrLeavesItWhole)
{
    const auto previewFirst = [&] {
        startFresh();
        if (GetParam().previewed)
            preview();
    };
    previewFirst();
    const std::vector<Image> whole = runJob();
    ASSERT_THAT(errors(), ::testing::IsEmpty());

    previewFirst();
    const std::vector<uint8_t> earlier(1000, 0xA5);
    writeFile(folder / "saved", earlier);
    callHalfway([&] { vortan->put_CopyScanEnabled(0); });
    const std::vector<Image> cut = runJob();
    sink->react = nullptr;
    if (errors().empty()) {
        ASSERT_EQ(cut.size(), whole.size());
        for (size_t picture = 0; picture < cut.size(); ++picture)
            EXPECT_TRUE(cut[picture].bytes == whole[picture].bytes);
    } else {
        EXPECT_THAT(errors(), ::testing::ElementsAre(kUserCancel));
        if (GetParam().job == Job::kBmpSave || GetParam().job == Job::kKitSave) {
            EXPECT_TRUE(readFile(folder / "saved") == earlier);
        }
    }
}

std::vector<Row> outputsFromTheCache()
{
    std::vector<Row> rows;
    // Recorded at its open, unpreviewed; or cut from the preview of a fed sheet, which cannot be scanned again.
    for (const auto& [feeder, mode] :
         {std::pair{false, Mode::kStraighten}, {false, Mode::kAutoCrop}, {true, Mode::kPlain}}) {
        for (const Job job : {Job::kBmpSave, Job::kKitSave, Job::kPrint, Job::kHandOver})
            rows.push_back({feeder, mode, job, feeder});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(, NewJobDuringJob, ::testing::ValuesIn(outputsFromTheCache()));

}  // namespace
}  // namespace dravix::test
