/*
 * Checks how a requested path becomes a file of the scanned snapshot, from plain text matching up
 * to a lookup that can trigger a rescan. A table feeds match_snapshot_file without touching the
 * disk, resolve_requested_file then runs on real files in a temporary directory, and
 * resolve_file_in_snapshot runs last against a server and a git fixture. Each function answers
 * with a variant that holds either the result or an error text, so the tests mostly compare
 * complete messages, and a change of wording breaks them.
 */
#include "mcp-server/src/cache/file_resolution.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mcp-server/src/server/corvane_server.h"
#include "tests/mcp-server/mcp_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;

// Builds analyses that carry only a path, in the given order; the matching under test needs
// nothing else.
std::vector<snapshot::FileAnalysis> files_of(const std::vector<std::string>& paths) {
    std::vector<snapshot::FileAnalysis> files;
    for (const auto& path : paths) files.emplace_back().path = path;
    return files;
}

TEST(MatchSnapshotFile, Table) {
    const fs::path root = "/work/project";
    const auto files = files_of({"src/a.ts", "lib/src/a.ts", "data.ts", "./dot/x.ts"});
    struct Row {
        std::string request;
        std::string expected;
    };
    // An exact match wins: src/a.ts is found although lib/src/a.ts ends with the same text. The
    // bare a.ts fits both and is refused, with the candidates sorted rather than in snapshot
    // order. /work/projects only shares its leading text with the root, so it counts as outside.
    const std::vector<Row> rows{
        {"src/a.ts", "src/a.ts"},
        {"./src/a.ts", "src/a.ts"},
        {"src\\a.ts", "src/a.ts"},
        {"/work/project/src/a.ts", "src/a.ts"},
        {"dot/x.ts", "./dot/x.ts"},
        {"a.ts", "Ambiguous file 'a.ts': lib/src/a.ts, src/a.ts. Provide a repo-relative path."},
        {"/elsewhere/a.ts", "File outside project: '/elsewhere/a.ts' not in '/work/project'"},
        {"/work/projects/a.ts", "File outside project: '/work/projects/a.ts' not in '/work/project'"},
        {"ta.ts", "File 'ta.ts' not in snapshot. Call `repo-view` to rescan, or check the path."},
        {"../a.ts", "project path contains '..' component; provide a path that does not traverse upward"},
        {"./.", "project path is empty after sanitization"},
    };
    for (const auto& row : rows) {
        const auto answer = match_snapshot_file(files, root, row.request);
        // Index 0 holds the matched path and index 1 the error text, so one expected column serves
        // both outcomes.
        EXPECT_EQ(answer.index() == 0 ? std::get<0>(answer) : std::get<1>(answer), row.expected) << row.request;
    }
    // data.ts ends with the text a.ts, but a partial path has to start at a slash, so nothing
    // matches.
    EXPECT_EQ(std::get<1>(match_snapshot_file(files_of({"data.ts"}), root, "a.ts")),
              "File 'a.ts' not in snapshot. Call `repo-view` to rescan, or check the path.");
}

TEST(ResolveRequestedFile, ChecksTheFileOnDisk) {
    corv::testing::TempDir dir;
    // Symbolic links are resolved up front, so the result does not depend on where the platform
    // keeps its temporary directory.
    const fs::path root = fs::canonical(dir.path());
    dir.write("src/a.ts", "x\n");
    fs::create_directories(root / "folder");
    EXPECT_EQ(std::get<RequestedFile>(resolve_requested_file(root, "./src/a.ts")).relative, "src/a.ts");
    EXPECT_EQ(std::get<std::string>(resolve_requested_file(root, "  ")), "requested file path is empty");
    // The explicit length of 3 keeps the NUL and the b; built from the bare literal, the string
    // would end after the a.
    EXPECT_EQ(std::get<std::string>(resolve_requested_file(root, std::string("a\0b", 3))),
              "requested file path contains NUL byte");
    EXPECT_EQ(std::get<std::string>(resolve_requested_file(root, "folder")), "requested path is not a file");
    EXPECT_NE(std::get<std::string>(resolve_requested_file(root, "/etc/hostname")).find("path escapes allowed root"),
              std::string::npos);
}

// A file on disk that the scan ignores: one fresh scan, the reason named,
// and the same answer again without a second scan.
TEST(ResolveFileInSnapshot, IgnoredFileRescansOnceAndNamesTheRule) {
    corv::testing::TempDir base;
    // The cache directory is set before the server is created and lies below the temporary
    // directory, which keeps the test away from a developer's own cache.
    corv::testing::ScopedEnv cache("CORV_CACHE_DIR", (base.path() / "cache").string());
    const fs::path repo = testing::make_fixture_repo(base.path());
    // The pattern stands on the second line, after a comment, which is where the 2 in the expected
    // `.corvignore:2` comes from.
    corv::testing::write_fixture_files(repo, {{".corvignore", "# generated\nsrc/gen.ts\n"},
                                              {"src/gen.ts", "export const g = 1;\n"}});
    corv::testing::run_fixture_git(repo, {"add", "-A"});
    corv::testing::run_fixture_git(repo, {"commit", "-q", "-m", "ignore"});

    CorvaneServer server;
    auto loaded = server.snapshots().get_snapshot(repo, SnapshotOptions{});
    ASSERT_TRUE(std::holds_alternative<SharedSnapshot>(loaded));
    const SharedSnapshot snapshot = std::get<SharedSnapshot>(loaded);

    const std::string m1 = "File 'src/gen.ts' not in snapshot. Call `repo-view` to rescan, or check the path.";
    // The not-found text appears twice: once for the snapshot passed in and once for the fresh
    // scan.
    const std::string expected =
        m1 + "; fresh scan completed but file is still absent: " + m1 +
        "; detected exclusion: ignored by .corvignore:2 pattern `src/gen.ts`";
    auto first = resolve_file_in_snapshot(server, repo, snapshot, "src/gen.ts", false);
    ASSERT_TRUE(std::holds_alternative<std::string>(first));
    EXPECT_EQ(std::get<std::string>(first), expected);

    // The second lookup gets the snapshot the server hands out now, not the one loaded before the
    // first lookup, and must still produce the same text.
    auto cached = server.snapshots().get_snapshot(repo, SnapshotOptions{});
    ASSERT_TRUE(std::holds_alternative<SharedSnapshot>(cached));
    auto again = resolve_file_in_snapshot(server, repo, std::get<SharedSnapshot>(cached), "src/gen.ts", false);
    EXPECT_EQ(std::get<std::string>(again), expected);

    // A file that is not on disk either gets the short message, without the part about a fresh
    // scan.
    auto missing = resolve_file_in_snapshot(server, repo, snapshot, "src/none.ts", false);
    EXPECT_EQ(std::get<std::string>(missing), "File 'src/none.ts' not in snapshot. Call `repo-view` to rescan, or check the path.");
    auto found = resolve_file_in_snapshot(server, repo, snapshot, "b.ts", false);
    ASSERT_TRUE(std::holds_alternative<ResolvedFile>(found));
    EXPECT_EQ(std::get<ResolvedFile>(found).path, "src/b.ts");
}

}  // namespace
}  // namespace corv::mcp
