// The index's paths read straight from the file, against `git ls-files` for
// every form git writes, and the walk that trusts them only once libgit2's
// reading of the same index agrees.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "discover/git_index_paths.h"
#include "discover/ignore_rules.h"
#include "discover/walk.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

// A repository with a tracked file under an ignored directory, an ignored
// file and names that sort around "/".
fs::path make_tracked_fixture(const fs::path& root) {
    // `a-b.ts`, `a/b.ts` and `a0.ts` test byte order: `-` is 0x2D, `/` is 0x2F and `0` is 0x30, so
    // `a/b.ts` sorts between two names that start with `a` but do not lie in the directory `a`.
    testing::write_fixture_files(root, {{".gitignore", "build/\n*.log\n"},
                                        {"build/kept.ts", ""},
                                        {"build/dropped.ts", ""},
                                        {"a-b.ts", ""},
                                        {"a/b.ts", ""},
                                        {"a0.ts", ""},
                                        {"src/deep/very/long/name/of/a/file.ts", ""},
                                        {"debug.log", ""},
                                        {"main.ts", ""}});
    testing::run_fixture_git(root, {"init", "--quiet", "--initial-branch=main"});
    testing::run_fixture_git(root, {"add", "--all"});
    // The plain add leaves out what `.gitignore` matches. Forcing in `build/kept.ts` alone makes
    // it tracked, while `build/dropped.ts` beside it stays untracked and ignored.
    testing::run_fixture_git(root, {"add", "--force", "--", "build/kept.ts"});
    testing::run_fixture_git(root, {"commit", "--quiet", "-m", "fixture"});
    return fs::canonical(root);
}

std::vector<std::string> git_listed_paths(const fs::path& root) {
    // With `-z` records end in a NUL byte and names are not quoted. `--stage` puts mode, object id
    // and stage before a tab, so the text after the first tab is the path, even when the path
    // holds a tab itself.
    std::istringstream lines(testing::run_fixture_git(root, {"ls-files", "--stage", "-z"}).stdout_text);
    std::vector<std::string> paths;
    for (std::string line; std::getline(lines, line, '\0');) paths.push_back(line.substr(line.find('\t') + 1));
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Changes the last byte of the index, which belongs to its trailing checksum. XOR with a non-zero
// value is sure to alter it, and the entries before it stay readable.
void break_checksum(const fs::path& root) {
    std::fstream index(root / ".git/index", std::ios::in | std::ios::out | std::ios::binary);
    index.seekg(-1, std::ios::end);
    const char last = static_cast<char>(index.get());
    // Reading the byte moved the position past it, and a stream open both ways needs a seek
    // between a read and a write.
    index.seekp(-1, std::ios::end);
    index.put(static_cast<char>(last ^ 0x5a));
}

struct IndexForm {
    std::string name;
    std::function<void(const fs::path&)> make;
};

const IndexForm kForms[] = {
    {"as committed", [](const fs::path&) {}},
    {"version 4", [](const fs::path& root) { testing::run_fixture_git(root, {"update-index", "--index-version", "4"}); }},
    // An intent-to-add entry carries the extended flags (version 3).
    {"extended flags",
     [](const fs::path& root) {
         testing::write_fixture_files(root, {{"intent.ts", ""}});
         testing::run_fixture_git(root, {"add", "--intent-to-add", "--", "intent.ts"});
     }},
};

TEST(GitIndexPaths, ReadsWhatGitLists) {
    for (const IndexForm& form : kForms) {
        testing::TempDir dir;
        const fs::path root = make_tracked_fixture(dir.path());
        form.make(root);
        const std::optional<TrackedPaths> read = read_git_index_paths(root / ".git/index");
        ASSERT_TRUE(read) << form.name;
        EXPECT_EQ(read->sorted(), git_listed_paths(root)) << form.name;
    }
}

// A path with no file gives an empty set, as in a repository where nothing was added yet, whereas
// an unreadable one gives no value. The text starts with `DIRC`, the signature of a git index, so
// a check of the signature alone would accept it.
TEST(GitIndexPaths, MissingIndexHoldsNothingAndOtherFilesAreRefused) {
    testing::TempDir dir;
    const std::optional<TrackedPaths> missing = read_git_index_paths(dir.path() / "index");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->sorted().empty());
    dir.write("index", "DIRC but not an index at all, only text");
    EXPECT_FALSE(read_git_index_paths(dir.path() / "index"));
    fs::create_directory(dir.path() / "dir");
    EXPECT_FALSE(read_git_index_paths(dir.path() / "dir"));
}

// A directory counts as held when a path continues it with `/`. `a` is held through `a/b.ts`
// although `a-b.ts` sorts between them, so looking only at the entry next to `a` would miss it;
// `a-` and `sr` are mere text prefixes and are not held.
TEST(GitIndexPaths, HoldsPathsAndTheDirectoriesAboveThem) {
    const TrackedPaths tracked({"a/b.ts", "a-b.ts", "a0.ts", "src/deep/x.ts"});
    const std::pair<std::string, bool> cases[] = {
        {"a", true},   {"a/b.ts", true}, {"a-b.ts", true}, {"src", true},       {"src/deep", true},
        {"a/b", false}, {"a-", false},    {"sr", false},    {"src/deep/x", false}, {"zzz", false},
    };
    for (const auto& [relative, held] : cases) EXPECT_EQ(tracked.holds_or_below(relative), held) << relative;
}

// The walk as a scan makes it: again when the paths read ahead are not confirmed.
std::vector<fs::path> walked_files(const fs::path& root, IndexRead read) {
    WalkSettings settings;
    settings.respect_git_ignore = true;
    GitIgnoreCheck check = open_git_ignore_check(root, read);
    // Each call starts with its own empty `visited` and `files`, so a repeated walk neither skips
    // directories seen before nor keeps their files. `check` is shared by reference, so the second
    // walk works with the state the confirmation left.
    const auto walk = [&] {
        std::set<fs::path> visited;
        std::vector<fs::path> files;
        EXPECT_TRUE(walk_source_tree(root, root, settings, 0, &check, visited, files).ok());
        return files;
    };
    std::vector<fs::path> files = walk();
    if (!confirm_tracked_ahead(check)) files = walk();
    return files;
}

TEST(GitIndexPaths, TheWalkWithPathsReadAheadIsTheWalkWithLibgit2sIndex) {
    std::vector<IndexForm> forms(std::begin(kForms), std::end(kForms));
    // libgit2 refuses this index, and then counts every path as untracked.
    forms.push_back({"checksum broken", break_checksum});
    for (const IndexForm& form : forms) {
        testing::TempDir dir;
        const fs::path root = make_tracked_fixture(dir.path());
        form.make(root);
        const std::vector<fs::path> expected = walked_files(root, IndexRead::in_place);
        EXPECT_EQ(walked_files(root, IndexRead::ahead), expected) << form.name;
        // The tracked file under the ignored directory is walked only while the index counts.
        const bool kept = std::find(expected.begin(), expected.end(), root / "build/kept.ts") != expected.end();
        EXPECT_EQ(kept, form.name != "checksum broken") << form.name;
        EXPECT_EQ(std::find(expected.begin(), expected.end(), root / "build/dropped.ts"), expected.end());
    }
}

TEST(GitIndexPaths, PathsReadAheadStandOnlyWhenLibgit2HoldsTheSame) {
    testing::TempDir dir;
    const fs::path root = make_tracked_fixture(dir.path());
    GitIgnoreCheck agreed = open_git_ignore_check(root, IndexRead::ahead);
    ASSERT_TRUE(agreed.tracked_ahead);
    EXPECT_TRUE(confirm_tracked_ahead(agreed));
    EXPECT_TRUE(tracked_ahead(agreed, root / "build/kept.ts"));
    // A directory above a tracked file counts as tracked, so a walk can enter the ignored `build`;
    // the root itself does not.
    EXPECT_TRUE(tracked_ahead(agreed, root / "build"));
    EXPECT_FALSE(tracked_ahead(agreed, root / "build/dropped.ts"));
    EXPECT_FALSE(tracked_ahead(agreed, root));

    break_checksum(root);
    GitIgnoreCheck refused = open_git_ignore_check(root, IndexRead::ahead);
    // The damaged checksum does not stop the early reading; the disagreement shows only in the
    // confirmation. After it `build/kept.ts` is no longer held as tracked, so the `build/` pattern
    // applies to it.
    ASSERT_TRUE(refused.tracked_ahead);
    EXPECT_FALSE(confirm_tracked_ahead(refused));
    EXPECT_FALSE(tracked_ahead(refused, root / "build/kept.ts"));
    EXPECT_TRUE(git_check_ignored(refused, root / "build/kept.ts"));
}

}  // namespace
}  // namespace corv::analyzer
