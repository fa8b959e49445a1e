/*
 * Checks how a project argument becomes a directory path or an error message. A table of rows runs
 * against one folder tree that is built once per suite, with the allow-list variable and the
 * working directory set around the call under test. Placeholders in a row are filled with the
 * tree's real path just before use, since that path is known only at run time. A separate test
 * covers the text clean-up step alone, which needs no files.
 */
#include "mcp-server/src/guard/project_guard.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fixture_repo.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;
using corv::testing::ScopedEnv;

struct GuardCase {
    std::string name;
    std::string project;  // "{base}" stands for the fixture folder
    // nullopt hands ScopedEnv no value at all, which is kept apart from a blank string; the blank
    // has a row of its own.
    std::optional<std::string> allowed_roots;
    bool force_no_git = false;
    std::string expected;  // the canonical path, or the message
};

// Searches from the start after each replacement, so it ends only because the base path does not
// itself contain the placeholder. With base /t, "{base}/ab::{base}/abc" becomes "/t/ab::/t/abc"; 6
// is the placeholder's length.
std::string fill(std::string text, const std::string& base) {
    for (std::size_t at; (at = text.find("{base}")) != std::string::npos;) text.replace(at, 6, base);
    return text;
}

// {base}/repo (committed, with src/ and a link leading out), {base}/plain
// (no git), {base}/ab and {base}/abc.
class GuardFixture : public ::testing::TestWithParam<GuardCase> {
protected:
    // Runs once before the first row, so the rows share this tree and must leave it unchanged.
    static void SetUpTestSuite() {
        base_ = new corv::testing::TempDir();
        // Expected paths are compared as text with resolved ones, so the base must be canonical
        // too, in case the temporary directory is reached through a link.
        const fs::path base = fs::canonical(base_->path());
        base_->write("repo/src/a.ts", "export const a = 1;\n");
        base_->write("repo/package.json", "{}\n");
        corv::testing::git_init_and_commit(base / "repo");
        base_->write("plain/x.txt", "x\n");
        base_->write("ab/x.txt", "x\n");
        base_->write("abc/x.txt", "x\n");
        // Its text lies below repo but it resolves to plain, which lets a row tell a check on the
        // written path from one on the resolved path.
        fs::create_directory_symlink(base / "plain", base / "repo" / "link");
    }
    static void TearDownTestSuite() {
        delete base_;
        base_ = nullptr;
    }
    static corv::testing::TempDir* base_;
};

corv::testing::TempDir* GuardFixture::base_ = nullptr;

TEST_P(GuardFixture, Answers) {
    const GuardCase& test_case = GetParam();
    const std::string base = fs::canonical(base_->path()).string();
    ScopedEnv env(std::string(allowed_roots_variable),
                  test_case.allowed_roots ? std::optional<std::string>(fill(*test_case.allowed_roots, base))
                                          : std::nullopt);
    // Rows such as "repo" are relative and need the base as working directory. That setting
    // belongs to the whole process, so it is put back before later tests run and before the tree
    // is deleted.
    const fs::path previous = fs::current_path();
    fs::current_path(base);
    auto result = resolve_project_path(fill(test_case.project, base), test_case.force_no_git);
    fs::current_path(previous);
    // Both outcomes are flattened to one string, so a single expected column serves paths and
    // messages alike.
    const std::string actual = std::holds_alternative<fs::path>(result)
                                   ? std::get<fs::path>(result).string()
                                   : std::get<GuardError>(result).message;
    EXPECT_EQ(actual, fill(test_case.expected, base));
}

const std::string not_git = ". Pass force_no_git=true to opt out for scratch directories.";

// The NUL rows pass explicit lengths because a plain literal would stop at the NUL: 22 characters
// of message plus 6 of input make 28. The allow-list splits at colons and compares whole
// components, so /ab does not admit /abc. A list of only ":" admits nothing, while a blank one
// restricts nothing. Several allow-list rows set force_no_git so that the git check cannot decide
// them.
INSTANTIATE_TEST_SUITE_P(
    Mcp, GuardFixture,
    ::testing::Values(
        GuardCase{"empty", "", std::nullopt, false, "Invalid project path: "},
        GuardCase{"blanks", "  ", std::nullopt, false, "Invalid project path:   "},
        GuardCase{"nul", std::string("repo\0x", 6), std::nullopt, false, std::string("Invalid project path: repo\0x", 28)},
        GuardCase{"parent_inside", "a/../b", std::nullopt, false, "Invalid project path: a/../b"},
        GuardCase{"parent_at_end", "/tmp/..", std::nullopt, false, "Invalid project path: /tmp/.."},
        // "." alone names the directory relative projects are taken below.
        GuardCase{"dot", ".", std::nullopt, false, "Project is not inside a git repository: {base}" + not_git},
        GuardCase{"too_long", std::string(4097, 'a'), std::nullopt, false,
                  "Invalid project path: path too long (limit 4 KiB)"},
        GuardCase{"dot_dot_slash", "./.", std::nullopt, false, "Project is not inside a git repository: {base}" + not_git},
        GuardCase{"dot_relative", "./repo", std::nullopt, false, "{base}/repo"},
        GuardCase{"trailing_slash", "repo/", std::nullopt, false, "{base}/repo"},
        GuardCase{"inner_dots", "./repo/./", std::nullopt, false, "{base}/repo"},
        GuardCase{"doubled_slash_subdirectory", "repo//src", std::nullopt, false, "{base}/repo/src"},
        GuardCase{"root_after_skipped_dot", ".//{base}/repo", std::nullopt, false, "{base}/repo"},
        GuardCase{"file_in_repo", "repo/package.json", std::nullopt, false, "{base}/repo/package.json"},
        GuardCase{"not_git", "plain", std::nullopt, false, "Project is not inside a git repository: {base}/plain" + not_git},
        GuardCase{"not_git_opted_out", "plain", std::nullopt, true, "{base}/plain"},
        GuardCase{"missing", "missing", std::nullopt, false, "Project directory not found: missing"},
        GuardCase{"escaped_dots_are_a_name", "%2e%2e/x", std::nullopt, false, "Project directory not found: %2e%2e/x"},
        GuardCase{"allowed_unset_blank", "{base}/repo", std::string("  "), false, "{base}/repo"},
        GuardCase{"allowed_inside", "{base}/repo/src", std::string("{base}/repo"), false, "{base}/repo/src"},
        GuardCase{"allowed_relative_inside", "repo", std::string("{base}/repo"), false, "{base}/repo"},
        GuardCase{"allowed_text_prefix_only", "{base}/abc", std::string("{base}/ab"), true,
                  "Invalid project path: {base}/abc"},
        GuardCase{"allowed_second_item", "{base}/abc", std::string("{base}/ab::{base}/abc"), true, "{base}/abc"},
        GuardCase{"allowed_parent_refused_first", "{base}/repo/../plain", std::string("{base}/repo"), true,
                  "Invalid project path: {base}/repo/../plain"},
        GuardCase{"allowed_link_out", "{base}/repo/link", std::string("{base}/repo"), true,
                  "Project directory not found: {base}/repo/link"},
        GuardCase{"allowed_colon_absolute", "{base}/repo", std::string(":"), false, "Invalid project path: {base}/repo"},
        GuardCase{"allowed_colon_relative", "repo", std::string(":"), false, "Project directory not found: repo"},
        GuardCase{"allowed_missing_dirs", "repo", std::string("{base}/none"), false,
                  "Project directory not found: repo"}),
    [](const auto& info) { return info.param.name; });

TEST(SanitizeProjectPath, NormalisesText) {
    EXPECT_EQ(std::get<0>(sanitize_project_path("./repo/./")), "repo");
    EXPECT_EQ(std::get<0>(sanitize_project_path("repo//src")), "repo/src");
    // Dropping the leading dot leaves an absolute path, which is why the row ".//{base}/repo"
    // resolves to the repository itself.
    EXPECT_EQ(std::get<0>(sanitize_project_path(".//x")), "/x");
    EXPECT_EQ(std::get<0>(sanitize_project_path(" a /b")), " a /b");
    EXPECT_EQ(std::get<1>(sanitize_project_path("a/..")),
              "project path contains '..' component; provide a path that does not traverse upward");
    // Here the text is an error, yet resolve_project_path answers the same input with the working
    // directory, so the two functions differ on purpose in this table.
    EXPECT_EQ(std::get<1>(sanitize_project_path("./.")), "project path is empty after sanitization");
}

}  // namespace
}  // namespace corv::mcp
