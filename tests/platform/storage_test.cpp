/*
 * Exercises files, temporary files, mappings and reserved memory against real folders that belong
 * to the test. Each test gets a fresh Storage fixture and works mostly on its one path. Failures
 * are checked in pairs: the refused call, then lastError() before another call can change it.
 * Ownership runs through scopes and assignments, as assigning an empty object closes a file or
 * deletes a temporary one.
 */
#include <gmock/gmock.h>

#include <array>
#include <filesystem>

#include "platform/file.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "support/private_environment.h"

namespace dravix::platform {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::array<uint8_t, 3> kBytes = {1, 2, 3};

// The order of the members matters: environment has to be in place before path asks hostFolder()
// for the private folder.
struct Storage : testing::Test {
    test::PrivateEnvironment environment;
    std::string path = joinPath(hostFolder(), "file");
};

TEST_F(Storage, ModesKeepOrEmptyTheFile)
{
    EXPECT_FALSE(File(path, File::Mode::kRead));
    EXPECT_EQ(lastError(), SystemError::kFileNotFound);
    // The parent "file" does not exist, so the error concerns the path and not the file.
    EXPECT_FALSE(File(joinPath(path, "below"), File::Mode::kCreate));
    EXPECT_EQ(lastError(), SystemError::kPathNotFound);
    EXPECT_FALSE(File(hostFolder(), File::Mode::kRead));

    // Updating creates the missing file and fills the gap before offset 2 with zeros, giving 0 0 1
    // 2 3. The next update keeps that, and resizing to 4 cuts off the 3.
    EXPECT_TRUE(File(path, File::Mode::kUpdate).writeAt(2, kBytes));
    EXPECT_TRUE(File(path, File::Mode::kUpdate).resize(4));
    EXPECT_THAT(test::readFile(path), ElementsAre(0, 0, 1, 2));

    std::array<uint8_t, 3> bytes;
    EXPECT_TRUE(File(path, File::Mode::kRead).readAt(1, bytes));
    EXPECT_THAT(bytes, ElementsAre(0, 1, 2));
    // From offset 2 there are two bytes left for a buffer of three, and such a partial read counts
    // as a failure.
    EXPECT_FALSE(File(path, File::Mode::kRead).readAt(2, bytes));
    EXPECT_EQ(lastError(), SystemError::kEndOfFile);
    EXPECT_EQ(File(path, File::Mode::kCreate).size(), 0u);
}

TEST_F(Storage, AWriterHasTheFileToItself)
{
    File writer(path, File::Mode::kCreate);
    ASSERT_TRUE(writer.writeAt(0, kBytes));
    EXPECT_FALSE(File(path, File::Mode::kCreate));
    EXPECT_EQ(lastError(), SystemError::kSharingViolation);
    // The refused kCreate must not have emptied the file on its way to failing, so the three bytes
    // are still there.
    EXPECT_EQ(writer.size(), kBytes.size());

    // Assigning an empty File closes the writer; until then a second opening is refused. Readers
    // can share the file among themselves.
    writer = File();
    const File reader(path, File::Mode::kRead);
    EXPECT_TRUE(reader && File(path, File::Mode::kRead));
}

TEST_F(Storage, TemporaryFilesGoWithTheirOwner)
{
    TemporaryFile first = TemporaryFile::withPrefix("abc");
    TemporaryFile second = TemporaryFile::withName("taken");
    EXPECT_FALSE(TemporaryFile::withName("taken"));
    EXPECT_THAT(environment.temporary.list(), ElementsAre(testing::StartsWith("abc"), "taken"));
    // Move assignment first gives up what the target owned, so the "abc" file is deleted and
    // "taken" lives on under its new owner.
    first = std::move(second);
    EXPECT_THAT(environment.temporary.list(), ElementsAre("taken"));
    first = {};
    EXPECT_THAT(environment.temporary.list(), IsEmpty());
}

TEST_F(Storage, AReplacementTakesTheTargetsPlaceWhenItIsDone)
{
    test::writeFile(path, "old");
    TemporaryFile kept = TemporaryFile::beside(path), dropped = TemporaryFile::beside(path);
    ASSERT_TRUE(kept && dropped);
    EXPECT_NE(kept.path(), dropped.path());
    EXPECT_EQ(folderOf(kept.path()), hostFolder());
    EXPECT_TRUE(File(kept.path(), File::Mode::kCreate).writeAt(0, kBytes));
    dropped = {};
    EXPECT_THAT(test::readFile(path), ElementsAre('o', 'l', 'd'));

    EXPECT_TRUE(kept.replace(path));
    // After a successful replacement the object owns nothing, so its end cannot delete the new
    // target.
    EXPECT_FALSE(kept);
    EXPECT_THAT(test::readFile(path), ElementsAre(1, 2, 3));
    EXPECT_THAT(environment.host.list(), ElementsAre("file"));

    // What could not be written at the target cannot replace it either; one that fails to is deleted.
    EXPECT_FALSE(TemporaryFile::beside(joinPath(joinPath(hostFolder(), "missing"), "file")));
    EXPECT_EQ(lastError(), SystemError::kPathNotFound);
    const std::string folder = joinPath(hostFolder(), "folder");
    // Made while nothing exists at the target. The folder created next turns a valid replacement
    // into one that has to fail.
    TemporaryFile refused = TemporaryFile::beside(folder);
    ASSERT_TRUE(refused && createFolder(folder));
    EXPECT_FALSE(TemporaryFile::beside(folder));
    EXPECT_EQ(lastError(), SystemError::kAccessDenied);
    EXPECT_FALSE(refused.replace(folder));
    EXPECT_FALSE(refused);
    EXPECT_THAT(environment.host.list(), ElementsAre("file", "folder"));

    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
#ifdef _WIN32
    const bool writable = false;  // read-only for every user
#else
    // Permission bits do not bind a privileged user such as root, so opening the target itself
    // tells which answer to expect.
    const bool writable = static_cast<bool>(File(path, File::Mode::kUpdate));
#endif
    EXPECT_EQ(static_cast<bool>(TemporaryFile::beside(path)), writable);
    // Writable again before the test ends, because Windows resists deleting a read-only file.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(Storage, AFolderIsNotAFile)
{
    EXPECT_TRUE(createFolder(path) && createFolder(path));
    EXPECT_FALSE(fileExists(path));
    EXPECT_GT(freeDiskSpace(path), 0u);
    EXPECT_FALSE(freeDiskSpace(joinPath(path, "missing")));
    EXPECT_EQ(folderOf(path), environment.host.path());
}

TEST_F(Storage, MappingsReachTheFile)
{
    {
        File file(path, File::Mode::kCreate);
        // Mapping three bytes of an empty file extends it to that size with zeros. The scope then
        // ends the mapping before the file, and both before the file is opened for reading.
        const Mapping mapping = Mapping::writable(file, 3);
        ASSERT_TRUE(mapping);
        mapping.bytes()[1] = 7;
    }
    // The File is a temporary that is gone after this statement, yet the mapping stays readable.
    const Mapping mapping = Mapping::readOnly(File(path, File::Mode::kRead));
    EXPECT_THAT(mapping.bytes(), ElementsAre(0, 7, 0));
    EXPECT_FALSE(Mapping::readOnly(File()));
    EXPECT_FALSE(Mapping::anonymous(uint64_t{1} << 60));
    EXPECT_TRUE(isOutOfMemory(lastError()));
}

TEST_F(Storage, ReservedMemoryGrowsAndKeepsItsContents)
{
    ReservedMemory memory(20000);
    ASSERT_TRUE(memory.commit(5000));
    // The last byte of the first commitment. Growing must keep it, and whatever lies beyond it
    // must read as zero.
    memory.bytes()[4999] = 9;
    ASSERT_TRUE(memory.commit(20000));
    EXPECT_EQ(memory.bytes()[4999], 9);
    EXPECT_THAT(memory.bytes().subspan(5000), Each(0));
    EXPECT_FALSE(memory.commit(20001));
}

TEST_F(Storage, LimitsRefuseAsTheSystemWould)
{
    const DiskLimit disk(4);
    File file(path, File::Mode::kCreate);
    EXPECT_EQ(freeDiskSpace(hostFolder()), 4u);
    // Ends at 1 + 3 = 4 bytes, exactly the limit. The same write at offset 2 would end at 5 and is
    // refused, as is a mapping of 5.
    EXPECT_TRUE(file.writeAt(1, kBytes));
    EXPECT_FALSE(file.writeAt(2, kBytes));
    EXPECT_FALSE(Mapping::writable(file, 5));
    EXPECT_TRUE(isDiskFull(lastError()));

    MemoryLimit memory;
    memory.anonymousMapping = 10;
    EXPECT_TRUE(Mapping::anonymous(10));
    EXPECT_FALSE(Mapping::anonymous(11));
    EXPECT_TRUE(isOutOfMemory(lastError()));
}

}  // namespace
}  // namespace dravix::platform
