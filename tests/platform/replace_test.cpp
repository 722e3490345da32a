#include <gmock/gmock.h>

#include <filesystem>

#include "platform/file.h"
#include "platform/paths.h"
#include "support/scratch_folder.h"

namespace dravix::platform {
namespace {

namespace fs = std::filesystem;

// Changes the current folder for its lifetime.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder) : m_earlier(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(m_earlier); }

private:
    fs::path m_earlier;
};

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
    EXPECT_EQ(resolvedPath(*resolved), resolved);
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
    fs::create_symlink("real/new.png", folder / "dangling");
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
    EXPECT_TRUE(resolvedPath(folder / "loop"));
}
#endif

}  // namespace
}  // namespace dravix::platform
