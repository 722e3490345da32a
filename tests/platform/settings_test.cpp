/*
 * Checks the registry and ini-file readers from outside, through what they return for values
 * stored a moment earlier. The registry tests work inside a PrivateRegistry, or in a child process
 * seeded from a file, and reach it through RegistryKey objects that pair a root with a path. The
 * ini test writes one file and reads it back through an IniSection, where a missing result and a
 * zero mean different things.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "support/private_environment.h"

namespace dravix::platform {
namespace {

TEST(Registry, HoldsNumbersAndTextsCaseBlind)
{
    const PrivateRegistry registry;
    const RegistryKey key{RegistryRoot::kLocalMachine, "Software\\Maker\\Product"};
    EXPECT_FALSE(key.number("Count"));
    ASSERT_TRUE(key.setNumber("Count", 0xFFFFFFFE) && key.setText("", "a long text") && key.setText("Short", "1"));

    const RegistryKey same{RegistryRoot::kLocalMachine, "SOFTWARE\\maker\\product"};
    EXPECT_EQ(same.number("count"), 0xFFFFFFFE);
    EXPECT_EQ(same.text(""), "a long text");
    // A short text read as a number gives its bytes, not its digits: "1" yields 49, the code of
    // the character. The long text under the empty name does not fit a number and yields none.
    EXPECT_EQ(same.number("Short"), uint32_t{'1'});
    EXPECT_FALSE(same.number(""));
    EXPECT_FALSE(same.text("Count"));
    EXPECT_FALSE((RegistryKey{RegistryRoot::kCurrentUser, key.path}.number("Count")));
}

TEST(Registry, PrivateOnesNestAndLeaveNothing)
{
    // Made before either registry exists, the key still reaches whichever one is innermost at the
    // time of each call.
    const RegistryKey key{RegistryRoot::kCurrentUser, "Software\\Maker"};
    {
        const PrivateRegistry outer;
        key.setNumber("Depth", 1);
        {
            const PrivateRegistry inner;
            EXPECT_FALSE(key.number("Depth"));
            key.setNumber("Depth", 2);
        }
        EXPECT_EQ(key.number("Depth"), 1u);
    }
    EXPECT_FALSE(key.number("Depth"));
}

#ifndef _WIN32
// The seed is read once in a process, so this needs a fresh one.
TEST(Registry, IsSeededFromTheFileThatTheEnvironmentNames)
{
    const auto readsItsSeed = [] {
        const test::ScratchFolder folder;
        test::writeFile(folder / "seed.ini",
                        "[HKEY_CURRENT_USER\\Software\\Maker]\nMask=0x1F\nName=\"12\"\nPath=/1 a\n");
        // Must come before the first registry access in the process, since later changes to the
        // variable go unnoticed.
        setenv("DRAVIX_REGISTRY", (folder / "seed.ini").c_str(), 1);
        const RegistryKey key{RegistryRoot::kCurrentUser, "Software\\Maker"};
        return key.number("Mask") == 31u && key.text("Name") == "12" && key.text("Path") == "/1 a";
    };
    // The threadsafe style starts the test program again for the child, so no earlier test can
    // have used up the single read of the seed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(readsItsSeed() ? 0 : 1), testing::ExitedWithCode(0), "");
}
#endif

TEST(IniFile, ReadsAsWindowsDoes)
{
    const test::ScratchFolder folder;
    test::writeFile(folder / "a.ini",
                    "[Other]\r\nsize=1\r\n[Dust and Scratch]\r\n;gone=1\r\n Kernel size = +7 px\r\nt1=-0.25\r\n"
                    "name=\" a=b \"\r\nempty=\r\nhuge=-9e99999\r\ntiny=1e-99999\r\nlong=99999999999\r\n");
    const IniSection section{folder / "a.ini", "dust AND scratch"};
    EXPECT_EQ(section.integer("kernel SIZE"), 7);
    EXPECT_EQ(section.real("t1"), -0.25);
    EXPECT_EQ(section.text("name"), " a=b ");
    EXPECT_EQ(section.text("empty"), "");
    // Text that is no number reads as 0, while an empty value below gives no number at all.
    EXPECT_EQ(std::pair(section.integer("name"), section.real("name")),
              std::pair(std::optional(0), std::optional(0.0)));
    EXPECT_FALSE(section.integer("empty") || section.real("empty"));
    // Values out of range stop at the nearest limit: -9e99999 at the lowest double, 99999999999 at
    // INT32_MAX.
    EXPECT_EQ(section.real("huge"), std::numeric_limits<double>::lowest());
    EXPECT_EQ(section.real("tiny"), 0.0);
    EXPECT_EQ(section.integer("long"), INT32_MAX);
    EXPECT_FALSE(section.text("size"));
    EXPECT_FALSE(section.text("gone"));
    EXPECT_FALSE((IniSection{folder / "missing.ini", "Other"}.text("size")));
}

}  // namespace
}  // namespace dravix::platform
