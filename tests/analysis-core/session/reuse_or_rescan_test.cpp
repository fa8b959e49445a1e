// The get-snapshot step of the query commands: reuse the cached snapshot
// while it matches the requested roots and git, rescan otherwise, and the
// refusals of --no-scan and --fail-stale.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scan/scan_run.h"
#include "session/reuse_or_rescan.h"
#include "snapshot/cache_layout.h"
#include "snapshot/snapshot_save.h"
#include "snapshot/snapshot_store.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::session {
namespace {

namespace fs = std::filesystem;
using corv::testing::FixtureFile;
using corv::testing::FixtureRepo;
using corv::testing::ScopedEnv;
using corv::testing::TempDir;
using snapshot::load_snapshot;
using snapshot::project_cache_dir;
using snapshot::Snapshot;
using snapshot::snapshot_path;

// A rescan as the query commands run it; notices go to stderr.
Result<Snapshot> load(const std::vector<fs::path>& roots, const SessionPolicy& policy) {
    Rescan rescan;
    rescan.config = [](const std::string&) {
        analyzer::ScanConfig config;
        config.respect_git_ignore = true;
        return config;
    };
    rescan.reporting.quiet = policy.quiet;
    return load_or_refresh_snapshot(roots, policy, rescan, [](const std::string& line) { std::fputs(line.c_str(), stderr); });
}

const std::vector<FixtureFile> kFiles = {
    {"package.json", "{\"name\": \"fx\"}\n"},
    {"src/a.ts", "export const a = 1;\n"},
    {"font.ttf", "not a font\n"},
};

struct RefreshCase {
    std::string name;
    bool git = true;
    bool scan_first = true;
    std::function<void(const FixtureRepo&)> change = nullptr;
    SessionPolicy flags{};
    bool allow_fence = false;
    // Expected: the refusal text (empty: a snapshot comes back), the notice
    // on stderr, and whether the answer came from a new scan.
    std::string error = "";
    std::string notice = "";
    bool rescanned = false;
};

SessionPolicy flags(bool no_scan, bool fail_stale = false, bool fresh = false, bool verbose = false) {
    SessionPolicy flags;
    flags.no_scan = no_scan;
    flags.fail_stale = fail_stale;
    flags.fresh = fresh;
    flags.verbose = verbose;
    return flags;
}

// Snapshots live under a "branch@commit" directory; one left at the bucket's
// top is what a later commit finds out of date. Its fence stays where the
// save put it: in the directory of the scan id the snapshot records.
void commit(const FixtureRepo& repo, const std::string& path, const std::string& text) {
    const fs::path keyed = snapshot_path(repo.path()).parent_path();
    fs::rename(keyed / "snapshot.json", project_cache_dir(repo.path()) / "snapshot.json");
    repo.write(path, text);
    repo.commit("change");
}
void commit_change(const FixtureRepo& repo) { commit(repo, "src/a.ts", "export const a = 2;\n"); }
void commit_unscanned(const FixtureRepo& repo) { commit(repo, "notes.bin", "x"); }
void edit_tracked(const FixtureRepo& repo) { repo.write("src/a.ts", "export const a = 3;\n"); }
// A new file that no scan reads: the tree is dirty, the snapshot's content is not.
void add_unscanned(const FixtureRepo& repo) { repo.write("notes.bin", "x"); }
// A tracked file that no scan reads is deleted after the scan.
void delete_unscanned(const FixtureRepo& repo) { fs::remove(repo.path() / "font.ttf"); }
void truncate_snapshot(const FixtureRepo& repo) {
    const fs::path path = snapshot_path(repo.path());
    const std::string cut = "{\n  \"metadata\": {";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(cut.data(), 1, cut.size(), file);
    std::fclose(file);
}
void other_scope(const FixtureRepo& repo) {
    Result<Snapshot> loaded = load_snapshot(repo.path());
    ASSERT_TRUE(loaded.ok());
    loaded->metadata.roots = {(repo.path() / "src").string()};
    ASSERT_TRUE(save_snapshot(*loaded, repo.path()).ok());
}

const std::string kStale = "Snapshot is stale: snapshot commit=";
const std::string kDrift = "Snapshot content drift detected in dirty worktree. Run 'corv scan' to refresh.";

const std::vector<RefreshCase> kCases = {
    {.name = "no_snapshot_scans",
     .scan_first = false,
     .notice = "[corv] No snapshot found, running initial scan...\n",
     .rescanned = true},
    {.name = "no_snapshot_no_scan_refuses",
     .scan_first = false,
     .flags = flags(true),
     .error = "No snapshot found and --no-scan is set. Run 'corv' first to create a snapshot."},
    {.name = "fresh_beats_no_scan",
     .flags = flags(true, false, true),
     .notice = "[corv] --fresh: forcing rescan...\n",
     .rescanned = true},
    {.name = "clean_and_current_reused"},
    {.name = "scope_mismatch_rescans",
     .change = other_scope,
     .notice = "[corv] [DRIFT] snapshot roots differ (",
     .rescanned = true},
    {.name = "scope_mismatch_no_scan_refuses",
     .change = other_scope,
     .flags = flags(true),
     .error = "Snapshot scope mismatch and --no-scan is set.\nrequested roots: ["},
    {.name = "stale_commit_rescans",
     .change = commit_change,
     .notice = "[corv] [DRIFT] Snapshot content changed, rescanning...\n",
     .rescanned = true},
    {.name = "stale_commit_same_content_fence_reused",
     .change = commit_unscanned,
     .flags = flags(false, false, false, true),
     .allow_fence = true,
     .notice = "[corv] [REUSE_FENCE] snapshot content unchanged across commit; reusing cached snapshot.\n"},
    {.name = "stale_commit_same_content_without_fence_rescans",
     .change = commit_unscanned,
     .notice = "[corv] [DRIFT] Snapshot content changed, rescanning...\n",
     .rescanned = true},
    {.name = "stale_commit_fail_stale_refuses", .change = commit_change, .flags = flags(false, true), .error = kStale},
    {.name = "stale_commit_no_scan_refuses_despite_fence",
     .change = commit_change,
     .flags = flags(true),
     .allow_fence = true,
     .error = kStale},
    {.name = "dirty_tree_changed_content_rescans",
     .change = edit_tracked,
     .allow_fence = true,
     .notice = "[corv] [DRIFT] Snapshot content changed, rescanning...\n",
     .rescanned = true},
    {.name = "dirty_tree_changed_content_no_scan_refuses", .change = edit_tracked, .flags = flags(true), .error = kDrift},
    // Nothing the scan takes changed: the snapshot is reused whether or not
    // the command asked for the fence, and with --no-scan too.
    {.name = "dirty_tree_unscanned_change_reused", .change = add_unscanned},
    {.name = "dirty_tree_unscanned_change_no_scan_reused", .change = add_unscanned, .flags = flags(true)},
    {.name = "dirty_tree_deleted_unscanned_file_reused", .change = delete_unscanned},
    {.name = "dirty_tree_fence_match_reused",
     .change = add_unscanned,
     .flags = flags(true, false, false, true),
     .allow_fence = true,
     .notice = "[corv] [REUSE_FENCE] snapshot content unchanged; reusing cached snapshot.\n"},
    {.name = "corrupt_snapshot_rescans",
     .change = truncate_snapshot,
     .notice = "[corv] Cached snapshot is unreadable (",
     .rescanned = true},
    {.name = "corrupt_snapshot_no_scan_is_an_error",
     .change = truncate_snapshot,
     .flags = flags(true),
     .error = "EOF while parsing"},
};

class LoadOrRefresh : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(LoadOrRefresh, ReusesRescansOrRefuses) {
    const RefreshCase& test_case = GetParam();
    TempDir cache;
    const ScopedEnv env("CORV_CACHE_DIR", cache.path().string());
    FixtureRepo repo(kFiles, test_case.git ? FixtureRepo::Git::Commit : FixtureRepo::Git::None);
    const std::vector<fs::path> roots = {repo.path()};
    if (test_case.scan_first) {
        analyzer::ScanConfig config;
        config.respect_git_ignore = true;
        ASSERT_TRUE(analyzer::run_scan({repo.path().string()}, config, {.quiet = true}).ok());
    }
    if (test_case.change) test_case.change(repo);
    // The scan that takes place records a new generation time.
    const Result<Snapshot> before = load_snapshot(repo.path());

    ::testing::internal::CaptureStderr();
    SessionPolicy policy = test_case.flags;
    policy.allow_fence = test_case.allow_fence;
    Result<Snapshot> got = load(roots, policy);
    const std::string messages = ::testing::internal::GetCapturedStderr();

    if (!test_case.error.empty()) {
        ASSERT_FALSE(got.ok());
        EXPECT_NE(got.error().message.find(test_case.error), std::string::npos) << got.error().message;
        return;
    }
    ASSERT_TRUE(got.ok()) << render_display(got.error());
    if (!test_case.notice.empty()) {
        EXPECT_NE(messages.find(test_case.notice), std::string::npos) << messages;
    }
    const bool same = before.ok() && before->metadata.generated_at == got->metadata.generated_at;
    EXPECT_EQ(!same, test_case.rescanned) << messages;
    EXPECT_EQ(got->files.size(), 2u);
    // A rescan answers with the snapshot it saved, exactly as a load reads it back.
    if (test_case.rescanned) {
        const Result<Snapshot> saved = load_snapshot(repo.path());
        ASSERT_TRUE(saved.ok());
        EXPECT_TRUE(*saved == *got);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadOrRefresh, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(LoadOrRefreshQuiet, QuietSilencesTheNotices) {
    TempDir cache;
    const ScopedEnv env("CORV_CACHE_DIR", cache.path().string());
    FixtureRepo repo(kFiles);
    const SessionPolicy quiet{.quiet = true};
    ::testing::internal::CaptureStderr();
    Result<Snapshot> got = load({repo.path()}, quiet);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(got.ok());
    // The rescan of a damaged snapshot is announced like the others.
    truncate_snapshot(repo);
    ::testing::internal::CaptureStderr();
    got = load({repo.path()}, quiet);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(got.ok()) << render_display(got.error());
    EXPECT_EQ(got->files.size(), 2u);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The rescan of a query that found its snapshot out of date takes the
// records the query loaded: the document is read once (its load's warning
// is said once), unchanged records are reused, and a record the fence does
// not vouch for (a same-size edit whose time was set back) is analysed again.
TEST(LoadOrRefreshRescan, TakesTheRecordsTheQueryLoaded) {
    TempDir cache;
    const ScopedEnv env("CORV_CACHE_DIR", cache.path().string());
    FixtureRepo repo({{"package.json", "{\"name\": \"fx\"}\n"},
                      {"src/a.ts", "export const a = 1;\n"},
                      {"src/b.ts", "export const b = 1;\n"}},
                     FixtureRepo::Git::Commit);
    ASSERT_TRUE(analyzer::run_scan({repo.path().string()}, {}, {.quiet = true}).ok());
    Result<Snapshot> foreign = load_snapshot(repo.path());
    ASSERT_TRUE(foreign.ok());
    foreign->metadata.schema_version = "0.1.0";
    ASSERT_TRUE(save_snapshot(*foreign, repo.path()).ok());
    const fs::path edited = repo.path() / "src/a.ts";
    const auto recorded_time = fs::last_write_time(edited);
    repo.write("src/a.ts", "export const A = 1;\n");
    fs::last_write_time(edited, recorded_time);

    Rescan rescan;
    rescan.config = [](const std::string&) {
        analyzer::ScanConfig config;
        config.verbose = true;
        return config;
    };
    rescan.reporting.quiet = true;
    ::testing::internal::CaptureStderr();
    Result<Snapshot> got = load_or_refresh_snapshot({repo.path()}, {}, rescan, [](const std::string&) {});
    const std::string messages = ::testing::internal::GetCapturedStderr();

    ASSERT_TRUE(got.ok()) << render_display(got.error());
    EXPECT_EQ(occurrences(messages, "[corvane][warn] Snapshot schema version mismatch: found 0.1.0"), 1u) << messages;
    EXPECT_NE(messages.find("[corvane][incremental] 2 cached, 1 fresh (3 total files)"), std::string::npos) << messages;
    std::vector<std::string> exports;
    for (const snapshot::FileAnalysis& file : got->files) {
        for (const snapshot::ExportSymbol& symbol : file.exports) exports.push_back(symbol.name);
    }
    EXPECT_EQ(exports, (std::vector<std::string>{"A", "b"}));
}

// Records made by another revision of the analysers are never reused, by a
// query nor by a scan: an export planted into the record of an unchanged
// file (what an older analyser might have said) is gone after either,
// whereas this build's records are taken as they stand.
struct RevisionCase {
    std::string name;
    std::optional<std::uint64_t> revision;
    bool through_query = true;
    bool planted_kept = false;
};

class RecordsOfOtherRevisions : public ::testing::TestWithParam<RevisionCase> {};

TEST_P(RecordsOfOtherRevisions, AreAnalysedAgain) {
    const RevisionCase& test_case = GetParam();
    TempDir cache;
    const ScopedEnv env("CORV_CACHE_DIR", cache.path().string());
    FixtureRepo repo(kFiles, FixtureRepo::Git::Commit);
    ASSERT_TRUE(analyzer::run_scan({repo.path().string()}, {}, {.quiet = true}).ok());
    Result<Snapshot> planted = load_snapshot(repo.path());
    ASSERT_TRUE(planted.ok());
    EXPECT_EQ(planted->metadata.analysis_revision, snapshot::analysis_revision_current);
    snapshot::ExportSymbol extra;
    extra.name = "planted";
    extra.kind = "const";
    for (snapshot::FileAnalysis& file : planted->files) {
        if (file.path == "src/a.ts") file.exports.push_back(extra);
    }
    planted->metadata.analysis_revision = test_case.revision;
    ASSERT_TRUE(save_snapshot(*planted, repo.path()).ok());

    if (test_case.through_query) {
        ASSERT_TRUE(load({repo.path()}, {.quiet = true}).ok());
    } else {
        ASSERT_TRUE(analyzer::run_scan({repo.path().string()}, {}, {.quiet = true}).ok());
    }
    const Result<Snapshot> after = load_snapshot(repo.path());
    ASSERT_TRUE(after.ok());
    std::vector<std::string> exports;
    for (const snapshot::FileAnalysis& file : after->files) {
        for (const snapshot::ExportSymbol& symbol : file.exports) exports.push_back(symbol.name);
    }
    EXPECT_EQ(exports, test_case.planted_kept ? (std::vector<std::string>{"a", "planted"})
                                              : std::vector<std::string>{"a"});
    EXPECT_EQ(after->metadata.analysis_revision, snapshot::analysis_revision_current);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordsOfOtherRevisions,
    ::testing::ValuesIn(std::vector<RevisionCase>{
        {.name = "query_without_revision", .revision = std::nullopt},
        {.name = "query_revision_zero", .revision = 0},
        {.name = "query_current_revision", .revision = snapshot::analysis_revision_current, .planted_kept = true},
        {.name = "scan_without_revision", .revision = std::nullopt, .through_query = false},
        {.name = "scan_other_revision", .revision = snapshot::analysis_revision_current + 1, .through_query = false},
        {.name = "scan_current_revision",
         .revision = snapshot::analysis_revision_current,
         .through_query = false,
         .planted_kept = true},
    }),
    [](const auto& info) { return info.param.name; });

TEST(RootKeys, OrderRepeatsAndRelativeSpellingsCompareEqual) {
    TempDir dir;
    fs::create_directories(dir.path() / "a");
    fs::create_directories(dir.path() / "b");
    const auto one = root_keys({dir.path() / "a", dir.path() / "b"}, "/");
    const auto two = root_keys({"b", dir.path() / "a", "./b"}, dir.path());
    EXPECT_EQ(one, two);
    EXPECT_NE(one, root_keys({dir.path() / "a"}, "/"));
}

}  // namespace
}  // namespace corv::session
