// A save that cannot be finished reports why and leaves nothing behind, whatever the format.
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FailedSave : public SessionTest, public testing::WithParamInterface<int> {
protected:
    FailedSave()
    {
        startWithFile(quarters(150, 240));
        vortan->put_FinalResolution(300);
    }

    void expectFailure(const std::string& name, VN_ERROR error)
    {
        const std::vector<std::string> temporaryFiles = environment.temporary.list();
        EXPECT_EQ(saveAs(name, format), S_OK);
        EXPECT_THAT(errors(), ElementsAre(error));
        EXPECT_THAT(folder.list(), IsEmpty());
        EXPECT_EQ(environment.temporary.list(), temporaryFiles);
    }

    void TearDown() override
    {
        disk.reset();
        sink->react = nullptr;
        vortan->ClearError();
        saveAs("saved", format);
        EXPECT_EQ(get(&IVortan::get_LastError), kNoError);
        EXPECT_THAT(folder.list(), ElementsAre("saved"));
    }

    const UI_FILE_FORMAT format = static_cast<UI_FILE_FORMAT>(GetParam());
    std::optional<platform::DiskLimit> disk;
};

TEST_P(FailedSave, Cancelled)
{
    sink->react = [](const Event& event) { return event.percent > 30 ? kCancelJob : S_OK; };
    expectFailure("saved", kUserCancel);
}

TEST_P(FailedSave, InAFolderThatIsNotThere)
{
    expectFailure("missing/saved", format == UI_BMP ? kFileCreateError : kFileOpenError);
}

TEST_P(FailedSave, OnAFullDisk)
{
    disk.emplace(50'000);
    expectFailure("saved", kNotEnoughDiskSpace);
}

TEST_P(FailedSave, OnADiskThatFillsUpMeanwhile)
{
    sink->react = [&](const Event& event) {
        if (event.isImage(VN_IMAGECALLBACK_CREATE_THERM))
            disk.emplace(200);
        return S_OK;
    };
    expectFailure("saved", format == UI_BMP ? kDiskFull : kFileWriteError);
}

INSTANTIATE_TEST_SUITE_P(InEveryFormat, FailedSave, testing::Range<int>(UI_TIFF, UI_PNG + 1));

}  // namespace
}  // namespace dravix::test
