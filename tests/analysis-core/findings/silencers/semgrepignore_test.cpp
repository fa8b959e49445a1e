// The exclusion patterns read from `.semgrepignore`, and the file refused
// when a link leads it out of the root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "findings/silencers/silencer_inventory.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

// Checks how lines of an ignore file become glob patterns, and that a linked file is read only
// while its target lies inside the root. Each table case writes its text into a fresh temporary
// root, so no case sees another's file.
TEST(Semgrepignore, LinesBecomePatterns) {
    struct Case {
        std::string text;
        std::vector<std::string> patterns;
    };
    const std::vector<Case> cases{
        {"tests/\nfixtures\ncli.py\n", {"tests/**", "fixtures/**", "cli.py"}},
        {"# a comment\n\n   \n", {}},
        {"/\n", {"/**"}},
        {"vendor///\r\n  docs  \r\nsetup.cfg/\n", {"vendor/**", "docs/**", "setup.cfg/**"}},
    };
    for (const Case& c : cases) {
        corv::testing::TempDir root;
        root.write(".semgrepignore", c.text);
        EXPECT_EQ(load_semgrepignore(root.path()), c.patterns) << c.text;
    }
    corv::testing::TempDir none;
    EXPECT_EQ(load_semgrepignore(none.path()), std::vector<std::string>{});
}

TEST(Semgrepignore, ALinkOutOfTheRootIsNotRead) {
    corv::testing::TempDir outside;
    const std::filesystem::path file = outside.write("ignore", "tests/\n");
    corv::testing::TempDir root;
    std::filesystem::create_symlink(file, root.path() / ".semgrepignore");
    EXPECT_EQ(load_semgrepignore(root.path()), std::vector<std::string>{});
    root.write("inside", "docs/\n");
    // The old link must go first, because create_symlink throws when the path already exists.
    std::filesystem::remove(root.path() / ".semgrepignore");
    std::filesystem::create_symlink(root.path() / "inside", root.path() / ".semgrepignore");
    EXPECT_EQ(load_semgrepignore(root.path()), std::vector<std::string>{"docs/**"});
}

}  // namespace
}  // namespace corv::analyzer::findings
