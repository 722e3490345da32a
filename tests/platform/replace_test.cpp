/*
 * Tests saving through a temporary file that is written beside the target and then takes its
 * place. Paths are first resolved through links and against the current folder. The main test then
 * builds many kinds of target, notes each folder's entries, saves or abandons a picture, and
 * compares entries and bytes. The last tests cover a target that cannot be replaced, a change of
 * the current folder between the two steps, and removal when the process ends.
 */
#include <gmock/gmock.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/file.h"
#include "platform/paths.h"
#include "support/private_environment.h"
#include "support/scratch_folder.h"

namespace dravix::platform {
namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;

// Changes the current folder for its lifetime.
class CurrentFolder {
public:
    // The earlier folder is noted in the initialiser, before the body changes it, so that the
    // destructor can go back.
    explicit CurrentFolder(const std::string& folder) : m_earlier(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(m_earlier); }

private:
    fs::path m_earlier;
};

// The scratch folder may itself be reached through a link, so expected paths are built from its
// canonical form. The path must exist, or `fs::canonical` throws.
std::string canonical(const std::string& path) { return fs::canonical(path).string(); }

TEST(ResolvedPath, IsFullAndStaysWhenTheCurrentFolderChanges)
{
    test::ScratchFolder folder, other;
    const std::string real = canonical(folder.path());
    std::optional<std::string> resolved;
    {
        const CurrentFolder current(folder.path());
        resolved = resolvedPath("scan.png");
    }
    EXPECT_EQ(resolved, joinPath(real, "scan.png"));
    const CurrentFolder current(other.path());
    // A full path no longer depends on the current folder, so resolving it again elsewhere changes
    // nothing.
    EXPECT_EQ(resolvedPath(*resolved), resolved);
    // A file in a folder that does not exist still gets a path, the one it was given.
    EXPECT_EQ(resolvedPath(joinPath(folder / "missing", "scan.png")), joinPath(folder / "missing", "scan.png"));
    EXPECT_FALSE(resolvedPath(""));
}

#ifndef _WIN32
TEST(ResolvedPath, FollowsLinksToTheFileTheyName)
{
    test::ScratchFolder folder;
    const std::string real = canonical(folder.path());
    fs::create_directory(folder / "real");
    test::writeFile(folder / "real/scan.png", "old");
    fs::create_symlink("real/scan.png", folder / "link");
    fs::create_symlink("link", folder / "chain");
    // The file named here does not exist; a save through the link would create it, so the link
    // must still be followed.
    fs::create_symlink("real/new.png", folder / "dangling");
    // A relative link counts from the folder that holds it: from `real`, this leads to
    // `real/later.png`.
    fs::create_symlink("../real/later.png", folder / "real/up");
    fs::create_symlink("up", folder / "real/dangling chain");
    fs::create_symlink("loop", folder / "loop");

    const struct {
        const char* name;
        std::string resolved;
    } cases[] = {
        {"link", joinPath(real, "real/scan.png")},
        {"chain", joinPath(real, "real/scan.png")},
        {"dangling", joinPath(real, "real/new.png")},
        {"real/dangling chain", joinPath(real, "real/later.png")},
        {"real/../real/scan.png", joinPath(real, "real/scan.png")},
    };
    for (const auto& [name, resolved] : cases)
        EXPECT_EQ(resolvedPath(folder / name), resolved) << name;
    // A link to itself has no end to find. Resolving must still stop and return some path.
    EXPECT_TRUE(resolvedPath(folder / "loop"));
}
#endif

// How a folder's entries stand, apart from the bytes of the files: what each is and, for a file, whatever a replacement
// must keep. A pipe is described but never read.
std::string describe(const std::string& path)
{
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // The link count is asked for regular files only; other entries report 0.
    const auto links = fs::is_regular_file(path) ? fs::hard_link_count(path) : 0;
    return "attributes " + std::to_string(attributes) + ", links " + std::to_string(links);
#else
    struct stat status;
    // `lstat` describes the link itself, so a link replaced by a plain file shows up as a
    // difference.
    if (lstat(path.c_str(), &status) != 0)
        return "missing";
    if (S_ISLNK(status.st_mode))
        return "link to " + fs::read_symlink(path).string();
    // The mode is printed in decimal, 0644 as 420, which is enough since the texts are only
    // compared with each other.
    return std::string(S_ISFIFO(status.st_mode)  ? "pipe"
                       : S_ISDIR(status.st_mode) ? "folder"
                                                 : "file") +
           ", mode " + std::to_string(status.st_mode & 07777) + ", owner " + std::to_string(status.st_uid) + ":" +
           std::to_string(status.st_gid) + ", links " + std::to_string(status.st_nlink);
#endif
}

using Entries = std::map<std::string, std::string>;

// Maps each entry's path relative to the folder, with forward slashes, to its description.
// Subfolders are included, so a temporary file left behind anywhere in the folder makes two such
// maps differ.
Entries entriesOf(const std::string& folder)
{
    Entries entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().string();
        entries[fs::relative(path, folder).generic_string()] = describe(path);
    }
    return entries;
}

std::string bytesOf(const std::string& path)
{
    const std::vector<uint8_t> bytes = test::readFile(path);
    return {bytes.begin(), bytes.end()};
}

// The old picture is the longer one, so writing the new one over it without shortening the file
// would leave a visible tail.
constexpr std::string_view kOld = "the old picture, longer than the new";
constexpr std::string_view kNew = "a new picture";
constexpr std::array<uint8_t, 3> kBytes = {1, 2, 3};

// Takes what a save writes into a pipe: open before the save, so that the save finds a reader, and read after it.
class PipeReader {
public:
    PipeReader() = default;
    explicit PipeReader([[maybe_unused]] const std::string& path)
    {
#ifndef _WIN32
        // Without `O_NONBLOCK`, opening for reading would wait until somebody opens the pipe for
        // writing.
        m_pipe = open(path.c_str(), O_RDONLY | O_NONBLOCK);
#endif
    }
    // The source is left with -1, so only one of the two objects closes the descriptor.
    PipeReader(PipeReader&& other) noexcept : m_pipe(std::exchange(other.m_pipe, -1)) {}
    PipeReader& operator=(PipeReader&& other) noexcept
    {
        // The descriptor held before goes to `other`, whose destructor closes it.
        std::swap(m_pipe, other.m_pipe);
        return *this;
    }
    ~PipeReader()
    {
#ifndef _WIN32
        if (m_pipe >= 0)
            close(m_pipe);
#endif
    }

    std::string received()
    {
        std::string bytes;
#ifndef _WIN32
        char block[256];
        // The loop ends at 0, when the pipe is empty and no writer is left, and also at -1, when a
        // read fails or would have to wait.
        for (ssize_t count; (count = read(m_pipe, block, sizeof block)) > 0;)
            bytes.append(block, count);
#endif
        return bytes;
    }

private:
    int m_pipe = -1;
};

// A file as the user had it before the save: `name` is what the save is given, `holders` the files, relative to the
// folder, that are to hold the new picture.
struct Target {
    std::string what;
    // Called twice for each target, in an empty folder both times: once for the entries to compare
    // with and once for the save itself.
    std::function<void(const test::ScratchFolder&)> make;
    std::string name = "scan.png";
    std::vector<std::string> holders = {"scan.png"};
    bool isPipe = false;
};

// The length includes the four bytes of the extension, so 250 gives 246 letters. `bytes` must be
// at least 4, or the subtraction wraps round.
std::string nameOfLength(size_t bytes) { return std::string(bytes - 4, 'n') + ".bmp"; }

void makeOld(const std::string& path) { test::writeFile(path, kOld); }

std::vector<Target> targets([[maybe_unused]] const test::ScratchFolder& folder)
{
    std::vector<Target> targets = {
        {"a plain file", [](const auto& folder) { makeOld(folder / "scan.png"); }},
        {"a file with a second name",
         [](const auto& folder) {
             makeOld(folder / "scan.png");
             fs::create_hard_link(folder / "scan.png", folder / "other.png");
         },
         "scan.png",
         {"scan.png", "other.png"}},
    };
#ifdef _WIN32
    const auto withAttributes = [](DWORD attributes) {
        return [attributes](const test::ScratchFolder& folder) {
            makeOld(folder / "scan.png");
            SetFileAttributesA((folder / "scan.png").c_str(), attributes);
        };
    };
    // `MAX_PATH` counts the terminating null, and one more character goes to the separator. With a
    // folder path of 40 characters this leaves 260 - 1 - 40 - 1 = 218 for the name.
    const std::string longest = nameOfLength(MAX_PATH - 1 - folder.path().size() - 1);
    targets.push_back({"a hidden file", withAttributes(FILE_ATTRIBUTE_HIDDEN)});
    targets.push_back({"a file to archive", withAttributes(FILE_ATTRIBUTE_ARCHIVE)});
    targets.push_back(
        {"a name to the path's limit", [=](const auto& folder) { makeOld(folder / longest); }, longest, {longest}});
#else
    const auto withOwnerAndMode = [](uid_t owner, mode_t mode) {
        return [=](const test::ScratchFolder& folder) {
            const std::string path = folder / "scan.png";
            makeOld(path);
            // Only a privileged user may give a file away; the mode is kept all the same.
            [[maybe_unused]] const int given = chown(path.c_str(), owner, owner);
            chmod(path.c_str(), mode);
        };
    };
    const auto ofLength = [](size_t bytes) {
        const std::string name = nameOfLength(bytes);
        return Target{"a name of " + std::to_string(bytes) + " bytes",
                      [=](const auto& folder) { makeOld(folder / name); },
                      name,
                      {name}};
    };
    // The picture must land in the file behind the link, and the link must stay a link.
    targets.push_back({"a link",
                       [](const auto& folder) {
                           fs::create_directory(folder / "real");
                           makeOld(folder / "real/scan.png");
                           fs::create_symlink("real/scan.png", folder / "scan.png");
                       },
                       "scan.png",
                       {"real/scan.png"}});
    targets.push_back({"a private file", withOwnerAndMode(geteuid(), 0600)});
    // Where the file cannot be given away it keeps the caller as owner, and the test still checks
    // the mode 0640.
    targets.push_back({"another user's file", withOwnerAndMode(1234, 0640)});
    // No holders are listed, because a pipe's bytes are taken by the reader and not read back as a
    // file.
    targets.push_back({"a pipe being read",
                       [](const auto& folder) { mkfifo((folder / "scan.png").c_str(), 0644); },
                       "scan.png",
                       {},
                       true});
    targets.push_back(ofLength(250));
    // 255 bytes is the usual limit for one name, so a temporary name made by lengthening the
    // target's own would not fit.
    targets.push_back(ofLength(255));
#endif
    return targets;
}

struct Replacement : testing::Test {
    test::PrivateEnvironment environment;
    // Refers into `environment`, which is declared first and so is built before this reference is
    // bound.
    const test::ScratchFolder& folder = environment.host;
};

struct SavedOrAbandoned : Replacement, testing::WithParamInterface<bool> {
    // Writes the new picture beside the target, and puts it in place or abandons it half-way.
    bool save(const Target& target, PipeReader& reader)
    {
        target.make(folder);
        // The pipe must exist before it can be opened, so this follows `make`.
        if (target.isPipe)
            reader = PipeReader(folder / target.name);
        TemporaryFile written = TemporaryFile::beside(folder / target.name);
        if (!written)
            return false;
        const bool whole = GetParam();
        // An abandoned save leaves only the first five bytes, "a new", in the temporary file.
        const std::string_view bytes = whole ? kNew : kNew.substr(0, 5);
        File file(written.path(), File::Mode::kCreate);
        EXPECT_TRUE(file.writeAt(0, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
        // Closed before the replacement, as Windows can refuse to move a file that is still open.
        EXPECT_TRUE(file.close());
        // When abandoned, `written` simply goes out of scope, and the caller then checks that its
        // file has gone too.
        return whole ? written.replace(folder / target.name) : true;
    }

    void clear()
    {
        for (const auto& entry : fs::directory_iterator(folder.path()))
            fs::remove_all(entry.path());
    }
};

// Afterwards the target is as the user had it: the same kind of entry with the same owner, rights, attributes and
// names, holding the new picture once it is saved and the old one when the save is abandoned, with nothing beside it.
TEST_P(SavedOrAbandoned, LeavesTheTargetAsTheUserHadIt)
{
    const bool whole = GetParam();
    for (const Target& target : targets(folder)) {
        SCOPED_TRACE(target.what);
        target.make(folder);
        const Entries before = entriesOf(folder.path());
        // The folder is emptied because `save` makes the target again, and creating a link that
        // already exists would throw.
        clear();

        PipeReader reader;
        EXPECT_TRUE(save(target, reader));
        // One comparison covers kind, owner, rights and link count, and also any extra or missing
        // entry.
        EXPECT_EQ(entriesOf(folder.path()), before);
        for (const std::string& holder : target.holders)
            EXPECT_EQ(bytesOf(folder / holder), whole ? kNew : kOld) << holder;
        if (target.isPipe) {
            // An abandoned save must not have sent the pipe even a part of the picture.
            EXPECT_EQ(reader.received(), whole ? kNew : "");
        }
        EXPECT_THAT(environment.temporary.list(), IsEmpty());
        clear();
    }
}

// Runs the test for false and true, named Abandoned and Saved.
INSTANTIATE_TEST_SUITE_P(Replacement, SavedOrAbandoned, testing::Bool(),
                         [](const auto& info) { return info.param ? "Saved" : "Abandoned"; });

TEST_F(Replacement, KeepsTheTargetWhereItCannotTakeItsPlace)
{
    const std::string path = folder / "scan.png";
#ifdef _WIN32
    // Another program keeps it open, and lets nobody delete it.
    makeOld(path);
    const File holder(path, File::Mode::kRead);
#else
    // A pipe that nobody reads would leave the save waiting for ever.
    mkfifo(path.c_str(), 0644);
#endif
    // Taken before the temporary file exists, so the later comparison also proves that it was
    // removed.
    const Entries before = entriesOf(folder.path());
    TemporaryFile written = TemporaryFile::beside(path);
    ASSERT_TRUE(written);
    EXPECT_TRUE(File(written.path(), File::Mode::kCreate).writeAt(0, std::span(kBytes)));
    EXPECT_FALSE(written.replace(path));
    // A failed replacement also gives up the temporary file; the object is empty afterwards and
    // cannot be used to try again.
    EXPECT_FALSE(written);
    EXPECT_EQ(entriesOf(folder.path()), before);
#ifdef _WIN32
    // The bytes are read on Windows only, since elsewhere the target is a pipe and reading it
    // could wait for a writer.
    EXPECT_EQ(bytesOf(path), kOld);
#endif
    EXPECT_THAT(environment.temporary.list(), IsEmpty());
}

TEST_F(Replacement, GoesWhereTheNamePointedWhenItWasAskedFor)
{
    const test::ScratchFolder other;
    TemporaryFile written;
    {
        const CurrentFolder current(folder.path());
        // The relative name is tied to the folder that is current here.
        written = TemporaryFile::beside("scan.png");
    }
    ASSERT_TRUE(written);
    const CurrentFolder current(other.path());
    // The same relative name now points into `other`, yet the file must arrive in the first
    // folder.
    EXPECT_TRUE(written.replace("scan.png"));
    EXPECT_THAT(folder.list(), testing::ElementsAre("scan.png"));
    EXPECT_THAT(other.list(), IsEmpty());
}

TEST_F(Replacement, WhatIsLeftIsRemovedWhenTheProcessIsEnding)
{
    makeOld(folder / "scan.png");
    TemporaryFile written = TemporaryFile::beside(folder / "scan.png");
    // This one lies in the temporary folder and not beside a target, so the clean-up is tested in
    // both places.
    const TemporaryFile other = TemporaryFile::withPrefix("cache");
    ASSERT_TRUE(written && other);
    // Both objects are still alive here, so the files must go without their destructors.
    removeTemporaryFiles();
    EXPECT_THAT(folder.list(), testing::ElementsAre("scan.png"));
    EXPECT_THAT(environment.temporary.list(), IsEmpty());
    // With its file gone the replacement must fail and leave the old picture untouched.
    EXPECT_FALSE(written.replace(folder / "scan.png"));
    EXPECT_EQ(bytesOf(folder / "scan.png"), kOld);
}

}  // namespace
}  // namespace dravix::platform
