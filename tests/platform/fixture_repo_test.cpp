// Fixture repositories: files in place, a reproducible commit, and no view of
// any enclosing git work tree.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/fixture_repo.h"

namespace corv::testing {
namespace {

TEST(FixtureRepo, WritesTheFilesAndCommitsThemReproducibly) {
    const std::vector<FixtureFile> files = {{"src/a.ts", "export const a = 1;\n"}, {"README.md", "# x\n"}};
    // Both repositories get the same files but live in different directories, so nothing in the
    // commit may depend on the path.
    FixtureRepo first(files, FixtureRepo::Git::Commit);
    FixtureRepo second(files, FixtureRepo::Git::Commit);
    std::ifstream in(first.path() / "src/a.ts");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "export const a = 1;\n");
    auto head = run_fixture_git(first.path(), {"rev-parse", "HEAD"}).stdout_text;
    // A commit hash covers the tree, the message, the identities and the times, so equal hashes
    // mean that all of these are fixed.
    EXPECT_EQ(head, run_fixture_git(second.path(), {"rev-parse", "HEAD"}).stdout_text);
    // Porcelain status prints a line for each changed or untracked file, so empty output means
    // everything was committed.
    EXPECT_EQ(run_fixture_git(first.path(), {"status", "--porcelain"}).stdout_text, "");
    EXPECT_EQ(run_fixture_git(first.path(), {"rev-parse", "--abbrev-ref", "HEAD"}).stdout_text, "main\n");
}

TEST(FixtureRepo, WithoutGitItIsOutsideAnyWorkTree) {
    FixtureRepo plain(std::vector<FixtureFile>{{"a.py", "import os\n"}});
    // Were an enclosing work tree visible, git would succeed here and nothing would be thrown.
    EXPECT_THROW(run_fixture_git(plain.path(), {"rev-parse", "--is-inside-work-tree"}), std::runtime_error);
}

}  // namespace
}  // namespace corv::testing
