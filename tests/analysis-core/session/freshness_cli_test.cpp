// Every answer sees the tree as it is now: a file deleted outside git, an
// uncommitted function `corv find` is asked for, a configuration edit the
// next scan applies, a fresh repository inside a scanned project, and a scan
// of a sub-folder, which keeps to its own cache bucket.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// Runs the program on a small project, changes the tree behind its back, and compares what the
// next run prints. The runs of one test share nothing but the files on disk: the project and the
// cache directory that `corv` passes in the environment. A test usually calls `scan` first, so
// that a snapshot exists which the later edit makes out of date. GoogleTest builds a new fixture
// object for each test, so no cache carries over from one test to another.
class Freshness : public ::testing::Test {
protected:
    CliOutput corv(const fs::path& cwd, std::vector<std::string> args) const {
        // With the parent as ceiling, git started in `cwd` looks for a repository in `cwd` and no
        // higher, so a repository around the temporary directory cannot change the answers.
        return run_cli({.args = std::move(args),
                        .env = {{"CORV_CACHE_DIR", cache_.path().string()},
                                {"GIT_CEILING_DIRECTORIES", cwd.parent_path().string()}},
                        .cwd = cwd.string()});
    }
    void scan(const fs::path& cwd) const {
        const CliOutput scanned = corv(cwd, {"scan"});
        // ASSERT needs a function that returns void and leaves only this helper: after a failed
        // scan the calling test still runs on, already marked as failed.
        ASSERT_EQ(scanned.status, 0) << scanned.stderr_text;
    }

    TempDir cache_;
};

TEST_F(Freshness, DeletedFileOutsideGitLeavesTheAnswers) {
    FixtureRepo repo({{"a.ts", "export const a = 1;\n"}, {"b.ts", "export const b = 2;\n"}});
    scan(repo.path());
    // There is no repository here, so the missing file itself is the only sign that the snapshot
    // is out of date.
    fs::remove(repo.path() / "b.ts");
    EXPECT_EQ(corv(repo.path(), {"[.files[].path]", "-c"}).stdout_text, "[\"a.ts\"]\n");
}

TEST_F(Freshness, DeletedUntrackedFileInGitLeavesTheAnswers) {
    FixtureRepo repo({{"a.ts", "export const a = 1;\n"}}, FixtureRepo::Git::Commit);
    repo.write("b.ts", "export const b = 2;\n");
    scan(repo.path());
    // The file was never tracked. With it gone the work tree is clean again at the scanned commit,
    // so commit and status alone would make the snapshot look current.
    fs::remove(repo.path() / "b.ts");
    EXPECT_EQ(corv(repo.path(), {"[.files[].path]", "-c"}).stdout_text, "[\"a.ts\"]\n");
}

TEST_F(Freshness, FindSeesAnUncommittedFunction) {
    FixtureRepo repo({{"a.ts", "export function oldFn() { return 1; }\n"}}, FixtureRepo::Git::Commit);
    scan(repo.path());
    // The commit stays the scanned one; only the text of a tracked file tells that newFn exists.
    repo.write("a.ts", "export function oldFn() { return 1; }\nexport function newFn() { return 2; }\n");
    const CliOutput found = corv(repo.path(), {"find", "newFn", "--json"});
    EXPECT_EQ(found.status, 0) << found.stderr_text;
    EXPECT_NE(found.stdout_text.find("\"a.ts\""), std::string::npos) << found.stdout_text;
}

TEST_F(Freshness, ConfigurationEditAppliesAtTheNextScan) {
    FixtureRepo repo({{"Cargo.toml", "[package]\nname = \"app\"\nversion = \"0.1.0\"\n"},
                      {"src/lib.rs", "#[my_cmd]\npub fn save_user() {}\n"}});
    const std::vector<std::string> handlers = {".files[] | select(.path == \"src/lib.rs\") | [.command_handlers[].name]",
                                               "-c"};
    scan(repo.path());
    // The macro is not known yet, so the function under #[my_cmd] is no handler.
    EXPECT_EQ(corv(repo.path(), handlers).stdout_text, "[]\n");
    // Only the configuration changes. A second scan that took over the old record of the untouched
    // src/lib.rs would still answer [].
    repo.write(".corvane/config.toml", "[tauri]\ncommand_macros = [\"my_cmd\"]\n");
    scan(repo.path());
    EXPECT_EQ(corv(repo.path(), handlers).stdout_text, "[\"save_user\"]\n");
}

TEST_F(Freshness, NestedFreshRepositoryIsItsOwnProject) {
    FixtureRepo outer({{"outer.ts", "export const o = 1;\n"}}, FixtureRepo::Git::Commit);
    scan(outer.path());
    // The inner project is made after the outer scan, so the outer snapshot cannot know its files.
    const fs::path inner = outer.path() / "inner";
    write_fixture_files(inner, {{"a.ts", "import { b } from './b';\nexport const a = b;\n"},
                                {"b.ts", "export const b = 1;\n"}});
    git_init_and_commit(inner);
    // No scan was run in the inner project: the first query has to make its snapshot itself.
    const CliOutput sliced = corv(inner, {"slice", "a.ts"});
    EXPECT_EQ(sliced.status, 0) << sliced.stderr_text;
    // outer.ts would show up here if the outer project had answered.
    EXPECT_EQ(corv(inner, {"[.files[].path]", "-c"}).stdout_text, "[\"a.ts\",\"b.ts\"]\n");
}

// The cache buckets under the cache directory, by name.
std::vector<std::string> buckets(const fs::path& cache) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cache / "projects")) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Freshness, SubFolderScanKeepsToItsOwnBucket) {
    FixtureRepo repo({{"package.json", "{\"name\": \"fx\"}\n"},
                      {"src/a.ts", "export const a = 1;\n"},
                      {"src/b.ts", "import { a } from './a';\nexport const b = a;\n"},
                      {"lib/c.ts", "export const c = 3;\n"}},
                     FixtureRepo::Git::Commit);
    scan(repo.path());
    const std::string root_count = corv(repo.path(), {".metadata.file_count"}).stdout_text;
    const std::vector<std::string> root_bucket = buckets(cache_.path());
    // The only name in the list stands for the root's bucket from here on.
    ASSERT_EQ(root_bucket.size(), 1u);
    scan(repo.path() / "src");
    ASSERT_EQ(buckets(cache_.path()).size(), 2u);
    const CliOutput at_root = corv(repo.path(), {".metadata.file_count"});
    EXPECT_EQ(at_root.stdout_text, root_count);
    // A rescan would be announced on stderr, so silence shows that the root's snapshot was reused.
    EXPECT_EQ(at_root.stderr_text, "");

    // A bucket that an older release filled with the sub-folder's snapshot
    // is met once, said so, and replaced.
    std::string src_bucket;
    for (const std::string& name : buckets(cache_.path())) {
        // Two buckets exist, so the name that is not the root's belongs to src.
        if (name != root_bucket.front()) src_bucket = name;
    }
    const fs::path projects = cache_.path() / "projects";
    // The old bucket goes first: without an overwrite option, fs::copy fails on a file that is
    // already there.
    fs::remove_all(projects / root_bucket.front());
    fs::copy(projects / src_bucket, projects / root_bucket.front(), fs::copy_options::recursive);
    const CliOutput stale = corv(repo.path(), {".metadata.file_count"});
    EXPECT_EQ(stale.stdout_text, root_count);
    const std::string drift =
        "[corv] [DRIFT] snapshot roots differ (" + fs::canonical(repo.path() / "src").string() + "); rescanning\n";
    // Position 0 means that the notice opens the output; the search after its end then rules out a
    // second one.
    EXPECT_EQ(stale.stderr_text.find(drift), 0u) << stale.stderr_text;
    EXPECT_EQ(stale.stderr_text.find("[DRIFT]", drift.size()), std::string::npos) << stale.stderr_text;
    // The rescan replaced the planted snapshot, so the next run has nothing to report.
    EXPECT_EQ(corv(repo.path(), {".metadata.file_count"}).stderr_text, "");
}

}  // namespace
}  // namespace corv::testing
