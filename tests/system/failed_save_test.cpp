// A save that cannot be finished reports why and leaves nothing behind but the file that was there, in any format.
#include "platform/text.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Makes saves fail by a cancel, a bad path or name, a full disk or a driver fault, and checks the
// error reported and the files that remain. FailedSave begins with an empty folder, which must
// stay empty, and after each test its TearDown saves once more to show that the session still
// works. SaveOverAFile puts an earlier file in the way, which must survive a failure byte for
// byte. The failures come from sink->react, a disk limit or a scripted fault, and the first two
// must be lifted before the next good save.
class FailedSave : public SessionTest, public testing::WithParamInterface<int> {
protected:
    FailedSave()
    {
        startWithFile(quarters(150, 240));
        vortan->put_FinalResolution(300);
    }

    void expectFailure(const std::string& name, VN_ERROR error)
    {
        // Listed before the save, so that temporary files which the session already holds do not
        // count as left behind.
        const std::vector<std::string> temporaryFiles = environment.temporary.list();
        // The call itself returns S_OK even though the save fails; the failure is seen only in the
        // reported errors.
        EXPECT_EQ(saveAs(name, format), S_OK);
        EXPECT_THAT(errors(), ElementsAre(error));
        EXPECT_THAT(folder.list(), IsEmpty());
        EXPECT_EQ(environment.temporary.list(), temporaryFiles);
    }

    void TearDown() override
    {
        // The limit and the callback go first, or they would make this save fail too. The error is
        // cleared so that get_LastError speaks of this save alone.
        disk.reset();
        sink->react = nullptr;
        vortan->ClearError();
        saveAs("saved", format);
        EXPECT_EQ(get(&IVortan::get_LastError), kNoError);
        EXPECT_THAT(folder.list(), ElementsAre("saved"));
    }

    const UI_FILE_FORMAT format = static_cast<UI_FILE_FORMAT>(GetParam());
    // Empty means no limit; a test sets one with emplace, before the save or from a callback
    // during it.
    std::optional<platform::DiskLimit> disk;
};

TEST_P(FailedSave, Cancelled)
{
    // Waiting until 30 percent has passed lets the save get under way before it is cancelled.
    sink->react = [](const Event& event) { return event.percent > 30 ? kCancelJob : S_OK; };
    expectFailure("saved", kUserCancel);
}

TEST_P(FailedSave, InAFolderThatIsNotThere)
{
    expectFailure("missing/saved", format == UI_BMP ? kFileCreateError : kFileOpenError);
}

// Rather than be written under another name: on Windows a letter outside the ANSI code page, elsewhere half a pair of
// surrogates.
TEST_P(FailedSave, UnderANameThatNarrowTextCannotSpell)
{
#ifdef _WIN32
    const char16_t letter = u'\u0436';
#else
    const char16_t letter = 0xD800;
#endif
    EXPECT_EQ(vortan->SaveToFile(format, platform::Bstr(platform::toWide(folder / "saved-") + letter).get()), S_OK);
    EXPECT_THAT(errors(), ElementsAre(kFileCreateError));
    EXPECT_THAT(folder.list(), IsEmpty());
}

TEST_P(FailedSave, OnAFullDisk)
{
    // The limit is there before the save begins, so the shortage is reported as such and not as a
    // failed write.
    disk.emplace(50'000);
    expectFailure("saved", kNotEnoughDiskSpace);
}

TEST_P(FailedSave, OnADiskThatFillsUpMeanwhile)
{
    // The limit comes from a callback, once the save is already running, so it is a write that
    // fails, and the error depends on the format.
    sink->react = [&](const Event& event) {
        if (event.isImage(VN_IMAGECALLBACK_CREATE_THERM))
            disk.emplace(200);
        return S_OK;
    };
    expectFailure("saved", format == UI_BMP ? kDiskFull : kFileWriteError);
}

// The end of a Range is left out, hence the + 1 to take in UI_PNG.
INSTANTIATE_TEST_SUITE_P(InEveryFormat, FailedSave, testing::Range<int>(UI_TIFF, UI_PNG + 1));

// The scanner delivers a few lines a read, so that a failure can strike in the middle of the image.
class SaveOverAFile : public SessionTest, public testing::WithParamInterface<int> {
protected:
    SaveOverAFile()
    {
        // At 100 dpi, 900 bed units make 300 lines, which take eight reads of 40.
        scanner->bed = simulated::Scene{600, 900, simulated::Color{0.03f, 0.6f, 0.03f}, {}};
        scanner->electronics.linesPerRead = 40;
        start();
        vortan->put_FinalResolution(100);
    }

    const UI_FILE_FORMAT format = static_cast<UI_FILE_FORMAT>(GetParam());
    const std::vector<uint8_t> earlier = std::vector<uint8_t>(36'000, 0xA5);
};

TEST_P(SaveOverAFile, KeepsItUntilTheNewOneIsWhole)
{
    std::optional<platform::DiskLimit> disk;
    const auto cancelHalfway = [](const Event& event) { return event.percent > 30 ? kCancelJob : S_OK; };
    const auto fillTheDisk = [&](const Event& event) {
        if (event.isImage(VN_IMAGECALLBACK_CREATE_THERM))
            disk.emplace(200);
        return S_OK;
    };
    const struct {
        const char* failure;
        std::optional<simulated::Fault> fault;
        std::function<HRESULT(const Event&)> react;
        VN_ERROR error;
    } cases[] = {
        {"none", {}, nullptr, kNoError},
        {"a driver fault", simulated::Fault{"ReadData", PELLAM_E_COMMUNICATIONS, 3}, nullptr,
         kScannerCommunicationsError},
        {"a driver fault after the last line", simulated::Fault{"EndScan", PELLAM_E_COMMUNICATIONS}, nullptr,
         kScannerCommunicationsError},
        {"a cancel", {}, cancelHalfway, kUserCancel},
        {"a full disk", {}, fillTheDisk, format == UI_BMP ? kDiskFull : kFileWriteError},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.failure);
        // Written anew for each case, since the case without a failure replaces it.
        writeFile(folder / "saved", earlier);
        if (each.fault)
            scanner.script().add(*each.fault);
        sink->react = each.react;
        EXPECT_EQ(saveAs("saved", format), S_OK);
        sink->react = nullptr;
        // Lifted before the file is read back and before the next case writes its own.
        disk.reset();

        const std::vector<uint8_t> saved = readFile(folder / "saved");
        // This case shows that a save does replace the file, without which the equality checked in
        // the other cases would prove little.
        if (each.error == kNoError) {
            EXPECT_THAT(errors(), IsEmpty());
            EXPECT_GT(saved.size(), 100u);
            EXPECT_FALSE(saved == earlier);
        } else {
            EXPECT_THAT(errors(), ElementsAre(each.error));
            EXPECT_TRUE(saved == earlier);
        }
        EXPECT_THAT(folder.list(), ElementsAre("saved"));
        // Errors and events are dropped so that the next case sees only its own.
        vortan->ClearError();
        sink->events.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(InEveryFormat, SaveOverAFile, testing::Range<int>(UI_TIFF, UI_PNG + 1));

}  // namespace
}  // namespace dravix::test
