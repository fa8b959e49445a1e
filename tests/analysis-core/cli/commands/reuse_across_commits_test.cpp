// A snapshot after a commit: reused through its fence when the commit touched
// no analysed file, rescanned when it did, and the whole content deciding
// when git cannot tell what changed (a rewritten history, no git on PATH).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// b.ts imports a.ts, so `who-imports a.ts` has a known answer, b.ts. The tests commit LICENSE as a
// file outside the analysis and a.ts as one inside it.
const std::vector<FixtureFile> kFixture = {
    {"package.json", "{\"name\": \"fx\"}\n"},
    {"a.ts", "export const a = 1;\n"},
    {"b.ts", "import { a } from './a';\nconsole.log(a);\n"},
};

// Every query, find included, goes through the one freshness test and its notices.
constexpr std::string_view kReused =
    "[corv] [REUSE_FENCE] snapshot content unchanged across commit; reusing cached snapshot.\n";
// Just the tag, without the text that follows, so that a check for its absence covers any wording
// of the notice.
constexpr std::string_view kDrift = "[DRIFT]";

// Every test gets a new repository with one commit and a new cache, and starts from a finished
// scan of that commit. The tests then change the history and look at which notice the next query
// prints.
class ReuseAcrossCommits : public ::testing::Test {
protected:
    void SetUp() override {
        // This scan stores the snapshot that the tests expect to be reused or replaced. A failed
        // assertion here keeps the test body from running.
        const CliOutput scanned = corv({"scan"});
        ASSERT_EQ(scanned.status, 0) << scanned.stderr_text;
        folders_after_scan_ = scan_folders();
    }

    // Adds the test's own cache directory to every run, so that a query finds what the scan in
    // SetUp stored.
    CliOutput corv(const std::vector<std::string>& args, std::vector<std::pair<std::string, std::string>> env = {}) const {
        env.emplace_back("CORV_CACHE_DIR", cache_.path().string());
        return run_cli({.args = args, .env = std::move(env), .cwd = repo_.path().string()});
    }

    // The scan-id folders of every project bucket.
    std::set<std::string> scan_folders() const {
        // A scan stores its result in a folder of its own, so comparing this set with
        // folders_after_scan_ shows whether another scan took place. latest is left out because it
        // is not named after a scan.
        std::set<std::string> folders;
        for (const auto& bucket : fs::directory_iterator(cache_.path() / "projects")) {
            for (const auto& entry : fs::directory_iterator(bucket.path())) {
                if (entry.is_directory() && entry.path().filename() != "latest") {
                    folders.insert(entry.path().filename().string());
                }
            }
        }
        return folders;
    }

    // The exported names of a.ts in the snapshot the query answers from.
    std::string exports_of_a() const {
        // --no-scan makes the query answer from the stored snapshot, so that reading the exports
        // cannot itself bring about the rescan that a test wants to prove.
        return corv({"--no-scan", ".files[] | select(.path == \"a.ts\") | [.exports[].name] | join(\",\")", "-r"})
            .stdout_text;
    }

    // Makes the commit that the snapshot was taken at unknown to git. Amending replaces the only
    // commit, but the reflog still refers to the old one; expiring the reflog removes that
    // reference, and gc with --prune=now then deletes the object without its usual grace period.
    void forget_recorded_commit() const {
        run_fixture_git(repo_.path(), {"add", "-A"});
        run_fixture_git(repo_.path(), {"commit", "--amend", "-q", "-m", "rewritten"});
        run_fixture_git(repo_.path(), {"reflog", "expire", "--expire=now", "--all"});
        run_fixture_git(repo_.path(), {"gc", "-q", "--prune=now"});
    }

    const FixtureRepo repo_{kFixture, FixtureRepo::Git::Commit};
    const TempDir cache_;
    std::set<std::string> folders_after_scan_;
};

TEST_F(ReuseAcrossCommits, CommitOfAnUnanalysedFileKeepsTheSnapshot) {
    repo_.write("LICENSE", "MIT\n");
    repo_.commit("license");
    const CliOutput query = corv({"--verbose", "query", "who-imports", "a.ts"});
    EXPECT_EQ(query.status, 0) << query.stderr_text;
    EXPECT_NE(query.stderr_text.find(kReused), std::string::npos) << query.stderr_text;
    EXPECT_EQ(query.stderr_text.find(kDrift), std::string::npos) << query.stderr_text;
    EXPECT_NE(query.stdout_text.find("b.ts"), std::string::npos) << query.stdout_text;

    const CliOutput find = corv({"--verbose", "find", "a"});
    EXPECT_EQ(find.status, 0) << find.stderr_text;
    EXPECT_NE(find.stderr_text.find(kReused), std::string::npos) << find.stderr_text;
    EXPECT_EQ(find.stderr_text.find(kDrift), std::string::npos) << find.stderr_text;
    // The notices are not the only evidence: no scan folder was added by either query.
    EXPECT_EQ(scan_folders(), folders_after_scan_);
}

TEST_F(ReuseAcrossCommits, CommitOfAnAnalysedFileRescans) {
    repo_.write("a.ts", "export const a = 1;\nexport const fresh = 2;\n");
    repo_.commit("new export");
    const CliOutput query = corv({"--verbose", "query", "who-imports", "a.ts"});
    EXPECT_EQ(query.status, 0) << query.stderr_text;
    EXPECT_NE(query.stderr_text.find("[corv] [DRIFT] "), std::string::npos) << query.stderr_text;
    EXPECT_EQ(query.stderr_text.find("[REUSE_FENCE]"), std::string::npos) << query.stderr_text;
    // The new export is in the stored snapshot, so the rescan was saved and not just used for the
    // one answer.
    EXPECT_EQ(exports_of_a(), "a,fresh\n");
}

TEST_F(ReuseAcrossCommits, RewrittenHistoryLeavesItToTheContent) {
    repo_.write("LICENSE", "MIT\n");
    forget_recorded_commit();
    const CliOutput kept = corv({"--verbose", "query", "who-imports", "a.ts"});
    EXPECT_EQ(kept.status, 0) << kept.stderr_text;
    EXPECT_NE(kept.stderr_text.find(kReused), std::string::npos) << kept.stderr_text;
    // git cannot resolve the recorded commit here, and its complaint must not reach the user.
    EXPECT_EQ(kept.stderr_text.find("error"), std::string::npos) << kept.stderr_text;

    // The same loss of history, now with a changed analysed file: the comparison of the content
    // has to find the difference.
    repo_.write("a.ts", "export const a = 1;\nexport const fresh = 2;\n");
    forget_recorded_commit();
    const CliOutput rescanned = corv({"--verbose", "query", "who-imports", "a.ts"});
    EXPECT_EQ(rescanned.status, 0) << rescanned.stderr_text;
    EXPECT_NE(rescanned.stderr_text.find(kDrift), std::string::npos) << rescanned.stderr_text;
    EXPECT_EQ(exports_of_a(), "a,fresh\n");
}

TEST_F(ReuseAcrossCommits, WithoutGitOnThePathTheContentDecides) {
    repo_.write("LICENSE", "MIT\n");
    repo_.commit("license");
    const TempDir empty_path;
    // PATH names a single empty directory, so git cannot be found. The commit above was made
    // before, and the setting applies to this run alone.
    const CliOutput query = corv({"--verbose", "query", "who-imports", "a.ts"}, {{"PATH", empty_path.path().string()}});
    EXPECT_EQ(query.status, 0) << query.stderr_text;
    EXPECT_NE(query.stderr_text.find(kReused), std::string::npos) << query.stderr_text;
}

}  // namespace
}  // namespace corv::testing
