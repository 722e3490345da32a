// A save over what the user has at a name changes what the file there holds, and nothing else: a link stays a link to
// the file with the new picture, a private file keeps its mode and owner, two names stay one file, a pipe stays a pipe,
// and neither a long name nor a change of the current folder during the scan stops it. A save that fails half-way
// leaves the old bytes in each, and nothing beside them.
#include <filesystem>
#include <ranges>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "heap_limit/heap_limit.h"
#include "platform/text.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

enum class Target { kLink, kPrivateFile, kHardLinks, kPipe, kLongName, kRelativeName };
enum class Outcome { kSaved, kDriverFault, kCancelled };

// The longest name that the system takes less what a save may add to it for its temporary file, and a little more.
constexpr size_t kLongNameBytes = 250;
constexpr int kCancelAtPercent = 50;
// As in the tests of interrupted jobs: the lines of the image and the blocks of a copy are larger.
constexpr size_t kLargeBlockBytes = 30'000;
constexpr int kMoveAtPercent = 10;

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// A FlashPix file names itself with an identifier of its own, new each time.
bool samePicture(const std::vector<uint8_t>& held, const std::vector<uint8_t>& picture, UI_FILE_FORMAT format)
{
    constexpr size_t kIdentifierBytes = 16;
    if (format != UI_FPX || held.size() != picture.size())
        return held == picture;
    return std::ranges::count_if(std::views::iota(size_t{0}, held.size()),
                                 [&](size_t at) { return held[at] != picture[at]; }) <= kIdentifierBytes;
}

// Which file a name leads to, and by how many names.
struct FileIdentity {
    uint64_t volume = 0, index = 0, names = 0;
};

#ifdef _WIN32
FileIdentity identityOf(const std::string& path)
{
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    EXPECT_TRUE(GetFileInformationByHandle(file, &information)) << path;
    CloseHandle(file);
    return {information.dwVolumeSerialNumber, uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow,
            information.nNumberOfLinks};
}
#else
FileIdentity identityOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return {status.st_dev, status.st_ino, status.st_nlink};
}

// Another user, for a file that root keeps for someone else.
constexpr uid_t kOtherUser = 1234;
constexpr mode_t kPrivateMode = 0640;

struct stat statusOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

constexpr size_t kMostPictureBytes = 4 << 20;

// Gathers what is written into a pipe from before the save until after it. Should the save write nothing, a writer of
// its own that comes and goes ends the wait.
class PipeReader {
public:
    explicit PipeReader(const std::string& path)
        : m_pipe(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          m_thread([this] { readUntilTheWriterLeaves(); })
    {
    }
    ~PipeReader() { finish(); }

    const std::vector<uint8_t>& finish()
    {
        if (m_thread.joinable()) {
            // Through the reader's own end, as the name may no longer lead to the pipe.
            const std::string pipe = "/proc/self/fd/" + std::to_string(m_pipe);
            const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                close(writer);
            m_thread.join();
            close(m_pipe);
        }
        return m_bytes;
    }

private:
    // A reader that opened before any writer sees the pipe's end only once a writer has come and gone.
    void readUntilTheWriterLeaves()
    {
        pollfd waiting{m_pipe, POLLIN, 0};
        while (m_received < m_bytes.size() && (poll(&waiting, 1, -1) >= 0 || errno == EINTR)) {
            const ssize_t count = read(m_pipe, m_bytes.data() + m_received, m_bytes.size() - m_received);
            if (count == 0)
                break;
            m_received += std::max<ssize_t>(count, 0);
        }
        m_bytes.resize(m_received);
    }

    int m_pipe;
    // Room for the whole picture, so that the reader needs no memory while a test limits the heap.
    std::vector<uint8_t> m_bytes = std::vector<uint8_t>(kMostPictureBytes);
    size_t m_received = 0;
    std::thread m_thread;
};
#endif

// The scanner delivers a few lines a read, so that a failure can strike in the middle of the image.
class SavedTarget : public SessionTest, public testing::WithParamInterface<std::tuple<int, Target, Outcome>> {
protected:
    SavedTarget()
    {
        scanner->bed = simulated::Scene{600, 900, simulated::Color{0.03f, 0.6f, 0.03f}, {}};
        scanner->electronics.linesPerRead = 40;
        start();
        vortan->put_FinalResolution(100);
    }

    ~SavedTarget() override { fs::current_path(m_startFolder); }

    // What a save of the bed to a new file holds.
    std::vector<uint8_t> newPicture()
    {
        ScratchFolder elsewhere;
        EXPECT_EQ(vortan->SaveToFile(format, platform::Bstr(platform::toWide(elsewhere / "new")).get()), S_OK);
        EXPECT_THAT(errors(), IsEmpty());
        return readFile(elsewhere / "new");
    }

    // Sets up the target with the earlier bytes, and answers the name to save under.
    std::string prepare()
    {
        switch (target) {
        case Target::kLink:
            fs::create_directory(folder / "real");
            writeFile(folder / "real/saved", earlier);
            fs::create_symlink("real/saved", folder / "saved");
            break;
        case Target::kHardLinks:
            writeFile(folder / "saved", earlier);
            fs::create_hard_link(folder / "saved", folder / "other");
            break;
        case Target::kLongName: writeFile(folder / longName(), earlier); return folder / longName();
        case Target::kRelativeName:
            writeFile(folder / "saved", earlier);
            fs::current_path(folder.path());
            return "saved";
#ifndef _WIN32
        case Target::kPrivateFile:
            writeFile(folder / "saved", earlier);
            EXPECT_EQ(chmod((folder / "saved").c_str(), kPrivateMode), 0);
            if (geteuid() == 0) {
                EXPECT_EQ(chown((folder / "saved").c_str(), kOtherUser, kOtherUser), 0);
            }
            break;
        case Target::kPipe:
            EXPECT_EQ(mkfifo((folder / "saved").c_str(), 0644), 0);
            m_reader.emplace(folder / "saved");
            break;
#else
        default: break;
#endif
        }
        return folder / "saved";
    }

    // Windows counts the whole path against its limit.
    std::string longName() const
    {
#ifdef _WIN32
        return std::string(kLongNameBytes - folder.path().size() - 1, 'n');
#else
        return std::string(kLongNameBytes, 'n');
#endif
    }

    // The names that the user had, as the user had them; and what the file behind them holds now.
    std::vector<uint8_t> expectKeptAndRead()
    {
        switch (target) {
        case Target::kLink:
            EXPECT_TRUE(fs::is_symlink(folder / "saved"));
            EXPECT_EQ(fs::read_symlink(folder / "saved"), "real/saved");
            EXPECT_THAT(folder.list(), ElementsAre("real", "saved"));
            EXPECT_THAT(namesIn(folder / "real"), ElementsAre("saved"));
            return readFile(folder / "real/saved");
        case Target::kHardLinks: {
            const FileIdentity saved = identityOf(folder / "saved"), other = identityOf(folder / "other");
            EXPECT_EQ(saved.names, 2u);
            EXPECT_EQ(std::tie(saved.volume, saved.index), std::tie(other.volume, other.index));
        }
            EXPECT_THAT(folder.list(), ElementsAre("other", "saved"));
            return readFile(folder / "other");
        case Target::kLongName:
            EXPECT_THAT(folder.list(), ElementsAre(longName()));
            return readFile(folder / longName());
        case Target::kRelativeName:
            EXPECT_EQ(fs::current_path(), m_elsewhere.path());
            EXPECT_THAT(m_elsewhere.list(), IsEmpty());
            EXPECT_THAT(m_firstElsewhere.list(), IsEmpty());
            fs::current_path(m_startFolder);
            break;
#ifndef _WIN32
        case Target::kPrivateFile: {
            const struct stat status = statusOf(folder / "saved");
            EXPECT_TRUE(S_ISREG(status.st_mode));
            EXPECT_EQ(status.st_mode & 07777, kPrivateMode);
            EXPECT_EQ(status.st_uid, geteuid() == 0 ? kOtherUser : geteuid());
            EXPECT_EQ(status.st_gid, geteuid() == 0 ? kOtherUser : getegid());
            break;
        }
        case Target::kPipe:
            EXPECT_TRUE(S_ISFIFO(statusOf(folder / "saved").st_mode));
            EXPECT_THAT(folder.list(), ElementsAre("saved"));
            return m_reader->finish();
#else
        default: break;
#endif
        }
        EXPECT_THAT(folder.list(), ElementsAre("saved"));
        return readFile(folder / "saved");
    }

    // Moves the current folder away as the save starts and again half-way, as dialogs of the caller's might.
    std::function<HRESULT(const Event&)> reaction()
    {
        return [this](const Event& event) {
            if (target == Target::kRelativeName && event.isImage(VN_IMAGECALLBACK_CREATE_THERM))
                fs::current_path(m_firstElsewhere.path());
            if (target == Target::kRelativeName && event.percent >= kMoveAtPercent &&
                fs::current_path() != m_elsewhere.path())
                fs::current_path(m_elsewhere.path());
            return outcome == Outcome::kCancelled && event.percent > kCancelAtPercent ? kCancelJob : S_OK;
        };
    }

    const UI_FILE_FORMAT format = static_cast<UI_FILE_FORMAT>(std::get<0>(GetParam()));
    const Target target = std::get<1>(GetParam());
    const Outcome outcome = std::get<2>(GetParam());
    const std::vector<uint8_t> earlier = std::vector<uint8_t>(36'000, 0xA5);

private:
    const fs::path m_startFolder = fs::current_path();
    ScratchFolder m_firstElsewhere, m_elsewhere;
#ifndef _WIN32
    std::optional<PipeReader> m_reader;
#endif
};

TEST_P(SavedTarget, HoldsTheNewPictureOrTheOldBytes)
{
    const std::vector<uint8_t> picture = outcome == Outcome::kSaved ? newPicture() : std::vector<uint8_t>();
    const std::string name = prepare();
    if (outcome == Outcome::kDriverFault)
        scanner.script().add(simulated::Fault{"ReadData", PELLAM_E_COMMUNICATIONS, 3});
    sink->react = reaction();

    EXPECT_EQ(vortan->SaveToFile(format, platform::Bstr(platform::toWide(name)).get()), S_OK);
    sink->react = nullptr;
    const std::vector<LONG> expectedErrors[] = {{}, {kScannerCommunicationsError}, {kUserCancel}};
    EXPECT_THAT(errors(), ElementsAreArray(expectedErrors[static_cast<int>(outcome)]));

    const std::vector<uint8_t> held = expectKeptAndRead();
    if (outcome == Outcome::kSaved) {
        EXPECT_GT(picture.size(), 100u);
        EXPECT_TRUE(samePicture(held, picture, format));
    } else {
        // A pipe holds nothing, and is fed nothing.
        EXPECT_TRUE(held == (target == Target::kPipe ? std::vector<uint8_t>() : earlier));
    }
}

// Memory that runs out at any of the save's larger requests, the copy into what a rename would split included, leaves
// the old bytes and nothing beside them, unless the save could do without it.
class SavedTargetWithoutMemory : public SavedTarget {};

TEST_P(SavedTargetWithoutMemory, AtEachLargeBlockOfTheHeapKeepsTheOldBytes)
{
    for (int grants = 0, refusals = 1; refusals > 0; ++grants) {
        SCOPED_TRACE(grants);
        for (const auto& entry : fs::directory_iterator(folder.path()))
            fs::remove_all(entry.path());
        const std::string name = prepare();
        const std::vector<std::string> temporaryFiles = environment.temporary.list();
        std::optional<HeapLimit> heap(kLargeBlockBytes);
        heap->grantsLeft = grants;
        const HRESULT result = vortan->SaveToFile(format, platform::Bstr(platform::toWide(name)).get());
        refusals = heap->refusals;
        heap.reset();

        const std::vector<uint8_t> held = expectKeptAndRead();
        EXPECT_EQ(environment.temporary.list(), temporaryFiles);
        if (result == S_OK && errors().empty()) {
            EXPECT_GT(held.size(), 100u);
            EXPECT_FALSE(held == earlier);
        } else {
            EXPECT_THAT(errors(), ElementsAreArray(result == E_OUTOFMEMORY ? std::vector<LONG>()
                                                                           : std::vector<LONG>{kMemoryError}));
            EXPECT_TRUE(held == (target == Target::kPipe ? std::vector<uint8_t>() : earlier));
        }
        vortan->ClearError();
        sink->events.clear();
    }
}

std::string formatName(int format)
{
    static const char* const formats[] = {"Tiff", "LzwTiff", "Pict", "Bmp", "Jpeg", "Pcx", "Gif", "FlashPix", "Png"};
    return formats[format];
}

std::string rowName(const testing::TestParamInfo<SavedTarget::ParamType>& row)
{
    static const char* const targets[] = {"Link", "PrivateFile", "HardLinks", "Pipe", "LongName", "RelativeName"};
    static const char* const outcomes[] = {"Saved", "DriverFault", "Cancelled"};
    const auto [format, target, outcome] = row.param;
    return formatName(format) + targets[static_cast<int>(target)] + outcomes[static_cast<int>(outcome)];
}

const auto kOutcomes = testing::Values(Outcome::kSaved, Outcome::kDriverFault, Outcome::kCancelled);

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(InEveryFormat, SavedTarget,
                         testing::Combine(testing::Range<int>(UI_TIFF, UI_PNG + 1),
                                          testing::Values(Target::kHardLinks, Target::kLongName, Target::kRelativeName),
                                          kOutcomes),
                         rowName);

INSTANTIATE_TEST_SUITE_P(InThreeFormats, SavedTargetWithoutMemory,
                         testing::Combine(testing::Values(int{UI_TIFF}, int{UI_BMP}, int{UI_PNG}),
                                          testing::Values(Target::kLongName), testing::Values(Outcome::kSaved)),
                         rowName);

// What Windows keeps beside the bytes of a file.
class SavedWindowsFile : public SavedTarget {};

TEST_P(SavedWindowsFile, KeepsItsHiddenAndArchiveAttributes)
{
    const std::string path = folder / "saved";
    for (const DWORD attributes :
         {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE}) {
        SCOPED_TRACE(attributes);
        writeFile(path, earlier);
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes));
        EXPECT_EQ(saveAs("saved", format), S_OK);
        EXPECT_THAT(errors(), IsEmpty());
        // A file that changes is marked for the next backup, as every write marks it.
        EXPECT_EQ(GetFileAttributesA(path.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
                  attributes | FILE_ATTRIBUTE_ARCHIVE);
        EXPECT_FALSE(readFile(path) == earlier);
        EXPECT_THAT(folder.list(), ElementsAre("saved"));
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// As a viewer holds the picture it shows: others may read it, but not write it or take its name.
TEST_P(SavedWindowsFile, AFileHeldOpenByAnotherProgramIsToldAndKept)
{
    const std::string path = folder / "saved";
    writeFile(path, earlier);
    const HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(saveAs("saved", format), S_OK);
    CloseHandle(held);
    EXPECT_THAT(errors(), ElementsAre(kFileWriteError));
    EXPECT_TRUE(readFile(path) == earlier);
    EXPECT_THAT(folder.list(), ElementsAre("saved"));
}

INSTANTIATE_TEST_SUITE_P(InEveryFormat, SavedWindowsFile,
                         testing::Combine(testing::Range<int>(UI_TIFF, UI_PNG + 1), testing::Values(Target::kLongName),
                                          testing::Values(Outcome::kSaved)),
                         [](const auto& row) { return formatName(std::get<0>(row.param)); });
#else
INSTANTIATE_TEST_SUITE_P(InEveryFormat, SavedTarget,
                         testing::Combine(testing::Range<int>(UI_TIFF, UI_PNG + 1),
                                          testing::Values(Target::kLink, Target::kPrivateFile, Target::kHardLinks,
                                                          Target::kPipe, Target::kLongName, Target::kRelativeName),
                                          kOutcomes),
                         rowName);

INSTANTIATE_TEST_SUITE_P(InThreeFormats, SavedTargetWithoutMemory,
                         testing::Combine(testing::Values(int{UI_TIFF}, int{UI_BMP}, int{UI_PNG}),
                                          testing::Values(Target::kPrivateFile, Target::kHardLinks, Target::kPipe),
                                          testing::Values(Outcome::kSaved)),
                         rowName);
#endif

}  // namespace
}  // namespace dravix::test
