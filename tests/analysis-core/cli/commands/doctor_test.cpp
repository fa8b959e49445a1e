// `corv doctor` over a temporary cache: the listing, scope states (not
// found, scope mismatch, fresh), the automatic mode's hint, the --fix flow
// (refused without a terminal or --yes, purging with --yes), and the
// diagnostics with their ignore-file suggestions.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// A small project without any git data of its own. Tests that need a branch and a commit ask
// FixtureRepo for Git::Commit; the others see no ref.
const std::vector<FixtureFile> kProject = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "import { a } from './a';\nconsole.log(a);\n"},
    {"src/a.ts", "export const a = 1;\n"},
};

// GoogleTest creates a new fixture object for each test, so each starts with an empty cache.
// Within a test the runs share cache_, so doctor can report on what an earlier scan stored.
class CorvDoctor : public ::testing::Test {
protected:
    CliOutput run(const fs::path& cwd, const std::vector<std::string>& args) {
        return run_cli({.args = args, .env = {{"CORV_CACHE_DIR", cache_.path().string()}}, .cwd = cwd.string()});
    }

    // Uses EXPECT because ASSERT works only in functions returning void. If the output is not
    // JSON, parse throws, and that fails the test instead of handing on an empty value.
    nlohmann::json run_json(const fs::path& cwd, const std::vector<std::string>& args, int status = 0) {
        const CliOutput output = run(cwd, args);
        EXPECT_EQ(output.status, status) << output.stderr_text;
        return nlohmann::json::parse(output.stdout_text);
    }

    // The command reports roots with links resolved, and a temporary folder may itself lie behind
    // a link, so expectations need the same treatment. The path must exist, or fs::canonical
    // throws.
    static std::string canonical(const fs::path& path) { return fs::canonical(path).string(); }

    // A file that cannot be opened yields an empty string, so compare with real content when its
    // existence matters.
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir cache_;
};

// --json changes the form only: the automatic mode lists the project's
// bucket in JSON as it does in text.
TEST_F(CorvDoctor, JsonAloneAnswersWhatTheTextShows) {
    FixtureRepo repo(kProject, FixtureRepo::Git::Commit);
    ASSERT_EQ(run(repo.path(), {"--quiet", "scan"}).status, 0);
    const CliOutput text = run(repo.path(), {"doctor"});
    ASSERT_EQ(text.status, 0) << text.stderr_text;
    const nlohmann::json report = run_json(repo.path(), {"--json", "doctor"});
    // The size is asserted before entry 0 is used, since indexing a const JSON array beyond its
    // end is undefined.
    ASSERT_EQ(report["entries"].size(), 1u) << report.dump(2);
    EXPECT_EQ(report["entries"][0]["scope_state"], "Fresh") << report.dump(2);
    // The id taken from the JSON must occur in the text table, which ties both forms to the same
    // bucket.
    EXPECT_NE(text.stdout_text.find(report["entries"][0]["project_id"].get<std::string>()), std::string::npos)
        << text.stdout_text;
}

// Nothing has been scanned here, yet asking for a project by path still returns one entry, with
// the state NotFound and the scan command that would create its bucket.
TEST_F(CorvDoctor, ProjectWithoutBucketIsNotFound) {
    FixtureRepo repo(kProject);
    const nlohmann::json report = run_json(repo.path(), {"--json", "doctor", "--scope", "--project", repo.path().string()});
    EXPECT_EQ(report["schema_version"], "1.1");
    ASSERT_EQ(report["entries"].size(), 1u) << report.dump(2);
    const nlohmann::json& entry = report["entries"][0];
    EXPECT_EQ(entry["canonical_root"], canonical(repo.path()));
    EXPECT_EQ(entry["scope_state"], "NotFound");
    EXPECT_EQ(entry["fix_command"], "corv scan --project " + canonical(repo.path()));
    EXPECT_TRUE(entry["last_scan_commit"].is_null());
    // Members in record order.
    const std::string text = run(repo.path(), {"--json", "doctor", "--scope", "--project", repo.path().string()}).stdout_text;
    // The order is checked in the raw text, because nlohmann::json sorts members by key when
    // parsing and the printed order is lost in the parsed report.
    EXPECT_LT(text.find("\"schema_version\""), text.find("\"generated_at\""));
    EXPECT_LT(text.find("\"project_id\""), text.find("\"canonical_root\""));
    EXPECT_LT(text.find("\"scope_state\""), text.find("\"fix_command\""));
}

// A scan followed by doctor without any change in between gives the state Fresh and no command to
// run, shown as null in JSON and as a dash in the table.
TEST_F(CorvDoctor, ScannedProjectIsFreshAndListed) {
    FixtureRepo repo(kProject, FixtureRepo::Git::Commit);
    ASSERT_EQ(run(repo.path(), {"--quiet", "scan"}).status, 0);
    const nlohmann::json report = run_json(repo.path(), {"--json", "doctor", "--scope", "--project", repo.path().string()});
    ASSERT_EQ(report["entries"].size(), 1u) << report.dump(2);
    EXPECT_EQ(report["entries"][0]["scope_state"], "Fresh") << report.dump(2);
    EXPECT_TRUE(report["entries"][0]["fix_command"].is_null());
    EXPECT_EQ(report["entries"][0]["last_scan_branch"], "main");
    EXPECT_GT(report["entries"][0]["cache_size_bytes"].get<std::uint64_t>(), 0u);

    // Automatic mode from inside the project takes its bucket.
    const CliOutput automatic = run(repo.path() / "src", {"doctor"});
    EXPECT_EQ(automatic.status, 0) << automatic.stderr_text;
    // With scope states the table has six columns; the global listing in
    // NoSnapshotNearbyHintsAndLists has four.
    EXPECT_NE(automatic.stdout_text.find("project_id | canonical_root | branch@commit | last_scan | scope | fix\n"),
              std::string::npos)
        << automatic.stdout_text;
    EXPECT_NE(automatic.stdout_text.find(" | main@"), std::string::npos);
    EXPECT_NE(automatic.stdout_text.find(" | fresh | -\n"), std::string::npos) << automatic.stdout_text;
}

// The cache holds a project, but not one near the working directory. The hint goes to stderr and
// the global list to stdout, and the status stays 0, so this counts as an answer and not as an
// error.
TEST_F(CorvDoctor, NoSnapshotNearbyHintsAndLists) {
    FixtureRepo scanned(kProject);
    ASSERT_EQ(run(scanned.path(), {"--quiet", "scan"}).status, 0);
    TempDir elsewhere;
    const CliOutput output = run(elsewhere.path(), {"doctor"});
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.stderr_text,
              "[corv][doctor] no snapshot found near " + canonical(elsewhere.path()) +
                  ".\n[corv][doctor] hint: run `corv scan` to enable the per-project diagnostic, or use `corv doctor "
                  "--list` for the global cache, `corv doctor --scope --project <PATH>` for an explicit project.\n");
    EXPECT_TRUE(output.stdout_text.starts_with("Cached projects (1 total)\nproject_id | canonical_root | branch@commit | "
                                               "last_scan\n--- | --- | --- | ---\n"))
        << output.stdout_text;
    // The scanned project is no git repository, so its row has a root but no branch or commit.
    EXPECT_NE(output.stdout_text.find(" | " + canonical(scanned.path()) + " | (unknown ref) | "), std::string::npos)
        << output.stdout_text;
}

TEST_F(CorvDoctor, EmptyCacheSaysSo) {
    TempDir elsewhere;
    const CliOutput output = run(elsewhere.path(), {"doctor", "--list"});
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.stdout_text, "No cached projects found at " + (cache_.path() / "projects").string() + "\n");
}

// Builds the mismatch before each test that uses this fixture: the bucket named for the repository
// root holds a snapshot whose only root is src.
class CorvDoctorMismatch : public CorvDoctor {
protected:
    // A bucket whose snapshot was taken of the sub-directory src only, as
    // older releases filed a sub-folder's scan under its repository: the
    // scan of src keeps to its own bucket, which is then moved to the root's.
    void SetUp() override {
        // The id can be read before anything is scanned, because a project without a bucket is
        // reported with its project_id too. It must be fetched first, as it names the target of
        // the rename below.
        const std::string root_bucket = scope_report()["entries"][0]["project_id"].get<std::string>();
        ASSERT_EQ(run(repo_.path(), {"--quiet", "scan", "src"}).status, 0);
        const fs::path projects = cache_.path() / "projects";
        // The first directory entry is taken without a search. That works because the cache was
        // empty and the scan of src is the only one so far; a second scan before this line would
        // make the choice arbitrary.
        const fs::path src_bucket = fs::directory_iterator(projects)->path();
        // If both ids were equal, the rename would change nothing and the tests would start from a
        // wrong premise. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_NE(src_bucket.filename(), root_bucket);
        fs::rename(src_bucket, projects / root_bucket);
        // Confirms that doctor sees the moved bucket as a mismatch, so a failure in a test below
        // concerns that test's subject and not the preparation.
        const nlohmann::json report = scope_report();
        ASSERT_EQ(report["entries"].size(), 1u) << report.dump(2);
        ASSERT_TRUE(report["entries"][0]["scope_state"].contains("ScopeMismatch")) << report.dump(2);
    }

    nlohmann::json scope_report() {
        return run_json(repo_.path(), {"--json", "doctor", "--scope", "--project", repo_.path().string()});
    }

    // Created with the fixture object, after cache_ of the base class and before SetUp, which
    // already needs the committed repository.
    FixtureRepo repo_{kProject, FixtureRepo::Git::Commit};
};

// Expected is the root that the project asks for, actual the one recorded in the snapshot, here
// the root followed by /src. JSON, field order and text table are each checked for both.
TEST_F(CorvDoctorMismatch, StateNamesBothRootLists) {
    const nlohmann::json entry = scope_report()["entries"][0];
    const std::string root = canonical(repo_.path());
    EXPECT_EQ(entry["scope_state"]["ScopeMismatch"]["expected"], nlohmann::json::array({root}));
    EXPECT_EQ(entry["scope_state"]["ScopeMismatch"]["actual"], nlohmann::json::array({root + "/src"}));
    EXPECT_EQ(entry["fix_command"], "corv doctor --fix --project " + root);
    const std::string json_text =
        run(repo_.path(), {"--json", "doctor", "--scope", "--project", repo_.path().string()}).stdout_text;
    // Pins the two-space indentation: scope_state sits at depth three, so ScopeMismatch is
    // indented by 8 and expected by 10 spaces.
    EXPECT_NE(json_text.find("\"scope_state\": {\n        \"ScopeMismatch\": {\n          \"expected\": [\n"),
              std::string::npos)
        << json_text;
    // Sorted by key, actual would come first, so this fails if the writer loses the record order.
    EXPECT_LT(json_text.find("\"expected\""), json_text.find("\"actual\""));
    const CliOutput text = run(repo_.path(), {"doctor", "--scope", "--project", repo_.path().string()});
    // The hint is a line of its own, indented by four spaces beneath the row. It names a general
    // <root>, while the row's last column has the real path.
    EXPECT_NE(text.stdout_text.find(" | scope-mismatch (expected=[" + root + "] actual=[" + root + "/src]) | corv doctor "
                                    "--fix --project " + root + "\n    hint:   scope mismatch \u2014 fix with `corv doctor "
                                    "--fix --project <root>`\n"),
              std::string::npos)
        << text.stdout_text;
}

// Refusal has its own status, 2, and leaves stdout empty, so a script can tell it from a report.
// The last check reads the state again to show that nothing was purged.
TEST_F(CorvDoctorMismatch, FixWithoutTerminalOrYesIsRefused) {
    const CliOutput output = run(repo_.path(), {"doctor", "--fix", "--project", repo_.path().string()});
    EXPECT_EQ(output.status, 2);
    EXPECT_EQ(output.stdout_text, "");
    EXPECT_EQ(output.stderr_text, "[corv][doctor] --fix requires either a TTY or --yes flag for non-interactive use\n");
    EXPECT_TRUE(scope_report()["entries"][0]["scope_state"].contains("ScopeMismatch"));
}

TEST_F(CorvDoctorMismatch, FixWithYesPurgesEverySnapshotOfTheBucket) {
    const CliOutput output = run(repo_.path(), {"doctor", "--fix", "--yes", "--project", repo_.path().string()});
    EXPECT_EQ(output.status, 0) << output.stderr_text;
    EXPECT_NE(output.stderr_text.find("[corv][doctor] about to purge 1 scope-mismatched cache entry:\n  "),
              std::string::npos)
        << output.stderr_text;
    EXPECT_NE(output.stderr_text.find("(--yes given; proceeding without per-entry prompt.)\n  purged "), std::string::npos);
    // The table printed by the same run already shows the state after the purge: the entry turns
    // from scope-mismatch to not-found.
    EXPECT_EQ(output.stdout_text.find("scope-mismatch"), std::string::npos) << output.stdout_text;
    EXPECT_NE(output.stdout_text.find(" | not-found | "), std::string::npos) << output.stdout_text;
    // Looks for snapshots at any depth, since the bucket's directory may remain after the purge;
    // what counts is that no snapshot.json is left in it.
    for (const auto& entry : fs::recursive_directory_iterator(cache_.path() / "projects")) {
        EXPECT_NE(entry.path().filename(), "snapshot.json") << entry.path();
    }
    // A fix with nothing left to fix says so and still renders the report.
    const CliOutput again = run(repo_.path(), {"doctor", "--fix", "--project", repo_.path().string()});
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.stderr_text.find("[corv][doctor] no scope-mismatched cache entries to fix.\n"), std::string::npos);
    EXPECT_NE(again.stdout_text.find(" | not-found | corv scan --project " + canonical(repo_.path()) + "\n"),
              std::string::npos)
        << again.stdout_text;
}

// Twins whose locations are index files or tests: the suggestions, and their
// careful application.
const std::vector<FixtureFile> kTwins = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "import { loadWidget } from './a';\nimport { loadWidget as l2 } from './b';\nimport { c } from './c';\n"
                    "import { checkWidget } from './tests/one';\nimport { checkWidget as c2 } from './tests/two';\n"
                    "console.log(loadWidget, l2, c, checkWidget, c2);\n"},
    {"src/a/index.ts", "export function loadWidget(x: number): number { return x; }\n"},
    {"src/b/index.ts", "export function loadWidget(x: number): number { return x + 1; }\n"},
    {"src/c/index.ts", "export const c = 3;\n"},
    {"src/tests/one.ts", "export function checkWidget(x: string): string { return x; }\n"},
    {"src/tests/two.ts", "export function checkWidget(x: string): string { return x + '!'; }\n"},
};

// The path argument selects the diagnostics instead of the cache report. The headings appear even
// with nothing found, and Next steps is then followed by an empty line alone.
TEST_F(CorvDoctor, DiagnosticsOfACleanRepository) {
    FixtureRepo repo({{"package.json", "{\"name\":\"fixture\"}\n"}, {"src/main.ts", "console.log(1);\n"}});
    const CliOutput output = run(repo.path(), {"doctor", "."});
    EXPECT_EQ(output.status, 0) << output.stderr_text;
    EXPECT_EQ(output.stdout_text,
              "\n=== Doctor Diagnostics ===\n\nFound 0 issues: 0 auto-fixable, 0 need review\n\nNext steps:\n\n");
    EXPECT_NE(output.stderr_text.find("[OK] Diagnostics complete\n"), std::string::npos);
}

// Lists the suggestions first, then applies them twice to the same repository. The listing on its
// own asks for --apply-suppressions and promises no change to the ignore file.
TEST_F(CorvDoctor, SuggestionsAreListedAndAppliedWithCare) {
    FixtureRepo repo(kTwins);
    const CliOutput listed = run(repo.path(), {"--quiet", "doctor", "--include-tests"});
    EXPECT_EQ(listed.status, 0) << listed.stderr_text;
    EXPECT_NE(listed.stdout_text.find("Suggested .corvignore entries for false positives:\n  **/index.*\n  **/*test*\n\n"
                                      "Run with --apply-suppressions to automatically add these\n"),
              std::string::npos)
        << listed.stdout_text;

    const CliOutput applied = run(repo.path(), {"--quiet", "doctor", "--include-tests", "--apply-suppressions"});
    EXPECT_EQ(applied.status, 0) << applied.stderr_text;
    // src/c/index.ts is no twin: the index pattern would hide it too.
    EXPECT_NE(applied.stdout_text.find("not applied: **/index.* would also hide 1 other files"), std::string::npos)
        << applied.stdout_text;
    EXPECT_NE(applied.stdout_text.find("Suppressions written to " + (fs::canonical(repo.path()) / ".corvignore").string()),
              std::string::npos)
        << applied.stdout_text;
    EXPECT_EQ(read(repo.path() / ".corvignore"), "\n# Auto-generated by corv doctor\n**/*test*\n");

    // --fresh makes the run analyse again, now with the ignore file in place. Its content must
    // stay the same to the byte: neither the heading nor the pattern may be added a second time.
    const CliOutput again = run(repo.path(), {"--quiet", "doctor", "--include-tests", "--apply-suppressions", "--fresh"});
    EXPECT_EQ(again.status, 0) << again.stderr_text;
    EXPECT_EQ(read(repo.path() / ".corvignore"), "\n# Auto-generated by corv doctor\n**/*test*\n");
}

// The ignore file is a link to a file outside the repository. Writing through it would change that
// file, so the write has to fail and the target keep its text. The failure is reported on stderr,
// while the status remains 0.
TEST_F(CorvDoctor, IgnoreFileLinkIsNeverFollowed) {
    FixtureRepo repo(kTwins);
    TempDir outside;
    const fs::path target = outside.write("target", "keep\n");
    fs::create_symlink(target, repo.path() / ".corvignore");
    const CliOutput output = run(repo.path(), {"--quiet", "doctor", "--include-tests", "--apply-suppressions"});
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.stderr_text, "Failed to write .corvignore\n");
    EXPECT_EQ(read(target), "keep\n");
}

}  // namespace
}  // namespace corv::testing
