// Why a file may be missing from a snapshot: each reason with its text, the
// order in which they are asked, no reason, and a path outside the root.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "discover/file_exclusion.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using testing::FixtureRepo;

TEST(FileExclusion, EachReasonInItsOrder) {
    FixtureRepo repo({{".gitignore", "build/\n*.log\n"},
                      {".corvignore", "# vendored\n@corvignore: dead-ok legacy/**\nvendor/**\n"},
                      {"src/a.ts", "export const a = 1;\n"}},
                     FixtureRepo::Git::Commit);
    const auto& root = repo.path();
    const struct {
        std::string path;
        // No value means no reason was found. `.env.local` expects that although its name starts
        // with a dot, so the hidden-file filter lets some dot names through.
        std::optional<std::string> reason;
    } cases[] = {
        {"vendor/lib.ts", "ignored by .corvignore:3 pattern `vendor/**`"},
        {"build/out.ts", "ignored by .gitignore:1 pattern `build/`"},
        {"debug.log", "ignored by .gitignore:2 pattern `*.log`"},
        {".secret.ts", "skipped by default hidden-file filter for `.secret.ts`"},
        // The ignore file is asked before git.
        {"vendor/.hidden.ts", "ignored by .corvignore:3 pattern `vendor/**`"},
        {".env.local", std::nullopt},
        {"src/a.ts", std::nullopt},
    };
    for (const auto& entry : cases) {
        // The file is written after the fixture's commit, so the ignored ones are untracked when
        // they are asked about; git does not ignore a tracked file.
        const std::filesystem::path path = repo.write(entry.path, "x\n");
        EXPECT_EQ(explain_file_exclusion(root, path), entry.reason) << entry.path;
    }
}

TEST(FileExclusion, OutsideTheRootIsNoReason) {
    testing::TempDir outer;
    const std::filesystem::path root = outer.path() / "project";
    std::filesystem::create_directories(root);
    const std::filesystem::path hidden = outer.write(".outside.ts", "x\n");
    EXPECT_EQ(explain_file_exclusion(root, hidden), std::nullopt);
    // This spelling begins with the root and leaves it through `..`, so comparing the leading text
    // alone would take the file as inside and report the hidden-file filter.
    EXPECT_EQ(explain_file_exclusion(root, root / ".." / ".outside.ts"), std::nullopt);
}

TEST(FileExclusion, WithoutGitOnlyTheOtherReasons) {
    testing::TempDir root;
    root.write(".corvignore", "gen\n");
    // `gen` has no slash or wildcard and still covers `gen/x.ts` below the directory.
    EXPECT_EQ(explain_file_exclusion(root.path(), root.write("gen/x.ts", "x\n")),
              "ignored by .corvignore:1 pattern `gen`");
    EXPECT_EQ(explain_file_exclusion(root.path(), root.write(".x.ts", "x\n")),
              "skipped by default hidden-file filter for `.x.ts`");
    EXPECT_EQ(explain_file_exclusion(root.path(), root.write("y.ts", "x\n")), std::nullopt);
}

}  // namespace
}  // namespace corv::analyzer
