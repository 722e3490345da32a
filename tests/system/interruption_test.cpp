// Jobs that are cancelled, or run out of room, wherever they can: each says so, leaves nothing behind, and does not
// spoil the next.
#include <functional>
#include <set>

#include "heap_limit/heap_limit.h"
#include "platform/file.h"
#include "platform/printer.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using platform::MemoryLimit;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

enum class Job { kPreview, kSave, kPrint };

class Interruption : public SessionTest {
protected:
    // A tilted photo, turned and straightened, so that every stage that holds a whole image has work to do.
    Interruption()
    {
        writeTiff(inputs / "photo.tif", quarters(300, 330));
        scanner->bed = simulated::Scene{450, 600, simulated::Color::grey(0.9f), {}}.lay(
            simulated::Picture::load(inputs / "photo.tif"), 220, 280, 5);
        scanner->electronics.linesPerRead = 40;
    }

    void prepare()
    {
        start();
        vortan->put_AutoCropEnabled(cropping);
        vortan->put_AutoStraightenEnabled(cropping);
        vortan->put_FinalResolution(100);
        vortan->put_RotateTo90(VN_ROTATETO_90);
        sink->events.clear();
    }

    HRESULT run(Job job)
    {
        if (job == Job::kSave)
            return saveAs("saved");
        if (job == Job::kPrint) {
            printed.reset();
            return vortan->Print(printer.handle());
        }
        vortan->put_AllowedRect({0, 0, 60, 80});
        const HRESULT result = vortan->Preview();
        // Not before, as a preview resets the controls.
        vortan->put_RotateTo90(VN_ROTATETO_90);
        settle();
        return result;
    }

    Image resultOf(Job job)
    {
        if (job == Job::kPrint)
            return printed.value_or(Image{});
        return job == Job::kSave ? readPicture(folder / "saved") : received();
    }

    Image undisturbed(Job job)
    {
        prepare();
        run(job);
        EXPECT_THAT(errors(), IsEmpty());
        const Image result = resultOf(job);
        EXPECT_GT(result.width(), 0);
        platform::removeFile(folder / "saved");
        return result;
    }

    void expectRecovery(Job job, const Image& expected)
    {
        EXPECT_THAT(folder.list(), IsEmpty());
        EXPECT_FALSE(get(&IVortan::get_IsBusy));
        sink->events.clear();
        vortan->ClearError();
        run(job);
        ASSERT_THAT(errors(), IsEmpty());
        expectResult(job, expected);
    }

    void expectResult(Job job, const Image& expected)
    {
        const Image result = resultOf(job);
        EXPECT_TRUE(result.bytes == expected.bytes) << result.width() << " x " << result.height();
        platform::removeFile(folder / "saved");
        release();
        EXPECT_EQ(scanner.device().references, 0);
        EXPECT_THAT(environment.temporary.list(), IsEmpty());
    }

    bool cropping = true;
    // The page of the last document that was ended, and not aborted.
    std::optional<Image> printed;
    platform::RasterPrinter printer{{{400, 500}, {100, 100}}, std::bind_front(&Interruption::onSpooler, this)};

private:
    int32_t onSpooler(platform::SpoolerCall call, const platform::PageRaster& page)
    {
        if (call == platform::SpoolerCall::kEndDocument)
            printed = pictureOf(page);
        return platform::kSpoolerDone;
    }
};

class InterruptedJob : public Interruption, public testing::WithParamInterface<Job> {
protected:
    const Job job = GetParam();
    Image expected = undisturbed(job);
};

TEST_P(InterruptedJob, CancelledAtEachEvent)
{
    const std::vector<Event> events = sink->events;
    std::set<std::tuple<int, LONG, LONG, int>> tried;
    int passes = 0;
    for (size_t index = 0; index < events.size(); ++index) {
        // Of the bands and the progress of a pass, one in each quarter stands for the rest.
        const Event& event = events[index];
        passes += event.isImage(VN_IMAGECALLBACK_DIB_HEADER);
        if (!tried.emplace(event.kind, event.code, (event.percent + 24) / 25, passes).second)
            continue;
        SCOPED_TRACE(testing::Message() << "event " << index << ": " << event.kind << ' ' << event.code << ' '
                                        << event.percent);
        prepare();
        sink->react = [&](const Event&) { return sink->events.size() == index + 1 ? kCancelJob : S_OK; };
        run(job);
        sink->react = nullptr;

        // Other events cannot cancel, and progress is also sent between passes.
        const bool mustCancel = event.isImage(VN_IMAGECALLBACK_DIB_HEADER) ||
                                event.isImage(VN_IMAGECALLBACK_SCAN_STARTED) ||
                                (event.isImage(VN_IMAGECALLBACK_PERCENT_THERM) && event.percent % 100 != 0);
        if (mustCancel || !errors().empty()) {
            EXPECT_THAT(errors(), ElementsAre(kUserCancel));
            expectRecovery(job, expected);
        } else {
            expectResult(job, expected);
        }
    }
}

TEST_P(InterruptedJob, WithoutMemoryOfEachKind)
{
    int kind = 0;
    for (const auto limited :
         {&MemoryLimit::anonymousMapping, &MemoryLimit::fileMapping, &MemoryLimit::reserved, &MemoryLimit::committed}) {
        SCOPED_TRACE(kind++);
        prepare();
        {
            MemoryLimit limit;
            limit.*limited = 1000;
            run(job);
        }
        EXPECT_THAT(errors(), ElementsAre(kMemoryError));
        expectRecovery(job, expected);
    }
}

TEST_P(InterruptedJob, OnAFullDisk)
{
    prepare();
    // Once the scan has begun, so that the check for the room of the saved file passes.
    std::optional<platform::DiskLimit> disk;
    sink->react = [&](const Event& event) {
        if (event.isImage(VN_IMAGECALLBACK_SCAN_STARTED))
            disk.emplace(1000);
        return S_OK;
    };
    run(job);
    sink->react = nullptr;
    disk.reset();
    EXPECT_THAT(errors(), ElementsAre(kDiskFull));
    expectRecovery(job, expected);
}

TEST_P(InterruptedJob, WithoutEachLargeBlockOfTheHeap)
{
    // A page analysis without memory is no failure: it takes the whole bed.
    cropping = false;
    expected = undisturbed(job);
    for (int grants = 0;; ++grants) {
        SCOPED_TRACE(grants);
        prepare();
        std::optional<HeapLimit> heap(30'000);
        heap->grantsLeft = grants;
        const HRESULT result = run(job);
        if (heap->refusals == 0)
            break;
        heap.reset();

        if (result != E_OUTOFMEMORY) {
            EXPECT_THAT(errors(), ElementsAre(kMemoryError));
        }
        expectRecovery(job, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryJob, InterruptedJob, testing::Values(Job::kPreview, Job::kSave, Job::kPrint));

}  // namespace
}  // namespace dravix::test
