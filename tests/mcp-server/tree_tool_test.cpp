// The tree tool through a running server, with the snapshot cache under it:
// its log lines, the subdirectory project, the allowed roots, and a dirty
// work tree rescanned only when it changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "artifacts/context_atlas.h"
#include "common/text/split.h"
#include "findings/context/context_pack.h"
#include "tests/mcp-server/mcp_child.h"
#include "tests/mcp-server/mcp_fixture.h"
#include "tests/mcp-server/mcp_lines.h"
#include "tests/support/fixture_repo.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;
using namespace corv::mcp::testing;

std::string tree_text(McpChild& server, int id, const std::string& arguments) {
    return tool_text(server.call(tool_call_line(id, "tree", arguments), id));
}

std::string tree_failure(McpChild& server, int id, const std::string& arguments) {
    return failure_text(server.call(tool_call_line(id, "tree", arguments), id));
}

nlohmann::json tree_of(McpChild& server, int id, const std::string& arguments) {
    return nlohmann::json::parse(tree_text(server, id, arguments));
}

// Builds the arguments of a call as text; more is raw JSON members without braces. The compact
// dump starts with "{", so inserting at index 1 puts them first: path /r with "depth":0 gives
// {"depth":0,"project":"/r"}. An empty more inserts nothing, which avoids a stray comma.
std::string project_argument(const fs::path& path, const std::string& more = "") {
    return nlohmann::json{{"project", path.string()}}.dump().insert(1, more.empty() ? "" : more + ",");
}

// Counts overlapping occurrences too, since the search resumes one character after each hit: "aa"
// is found twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// Passes if the pieces occur in this order with anything between them. It must return void because
// it uses ASSERT_NE, and a failure there leaves this helper, not the calling test.
void expect_in_order(const std::string& text, const std::vector<std::string>& pieces) {
    std::size_t at = 0;
    for (const auto& piece : pieces) {
        const std::size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << piece << "\n" << text;
        // Continues behind the piece just found, so two pieces cannot be satisfied by the same
        // stretch of text.
        at = found + piece.size();
    }
}

TEST(TreeTool, AnswersTheFixtureAndCachesItsSnapshot) {
    corv::testing::TempDir base;
    const fs::path repo = make_fixture_repo(base.path());
    McpChild server({"--log-level", "debug"});
    server.call(initialize_line(0), 0);

    // Compared as text, which fixes indentation and key order as well as values. Depth 3 and
    // threshold 500 are the defaults, as the call names neither. The three files of 2 lines make 6
    // for src, and package.json brings the total to 7. Entries run from most lines to fewest,
    // equal ones by path.
    const std::string expected = std::string("{\n") + "  \"depth\": 3,\n  \"large_files\": [],\n  \"loc_threshold\": 500,\n" +
                                 "  \"project\": \"" + repo.string() + "\",\n  \"top_directories\": [\n" +
                                 "    {\n      \"loc\": 6,\n      \"path\": \"src\"\n    },\n" +
                                 "    {\n      \"loc\": 2,\n      \"path\": \"src/a.ts\"\n    },\n" +
                                 "    {\n      \"loc\": 2,\n      \"path\": \"src/b.ts\"\n    },\n" +
                                 "    {\n      \"loc\": 2,\n      \"path\": \"src/c.ts\"\n    },\n" +
                                 "    {\n      \"loc\": 1,\n      \"path\": \"package.json\"\n    }\n  ],\n" +
                                 "  \"total_files\": 4,\n  \"total_loc\": 7\n}";
    EXPECT_EQ(tree_text(server, 1, project_argument(repo)), expected);
    // The repeated call must give the identical text from the cached snapshot; the log checks
    // below confirm the reuse.
    EXPECT_EQ(tree_text(server, 2, project_argument(repo)), expected);

    // Depth given as the string "1" works like a number and drops the files below src from the
    // list. Threshold 0 makes all four files count as large.
    const auto shallow = tree_of(server, 3, project_argument(repo, R"("depth":"1","loc_threshold":0,"verbose":true)"));
    EXPECT_EQ(shallow["top_directories"], nlohmann::json::parse(R"([{"loc":6,"path":"src"},{"loc":1,"path":"package.json"}])"));
    std::vector<std::string> large;
    for (const auto& file : shallow["large_files"]) large.push_back(file["path"]);
    EXPECT_EQ(large, (std::vector<std::string>{"src/a.ts", "src/b.ts", "src/c.ts", "package.json"}));
    EXPECT_EQ(shallow["large_files"][0]["language"], "ts");

    // Depth 0 empties the directory list but leaves the totals alone, which still cover the whole
    // project.
    const auto none = tree_of(server, 4, project_argument(repo, R"("depth":0)"));
    EXPECT_EQ(none["top_directories"], nlohmann::json::array());
    EXPECT_EQ(none["total_loc"], 7);

    // A subdirectory is a project of its own: package.json drops out, leaving 3 of the 4 files.
    const auto subdirectory = tree_of(server, 5, project_argument(repo / "src"));
    EXPECT_EQ(subdirectory["total_files"], 3);
    EXPECT_EQ(subdirectory["project"], (repo / "src").string());

    // The server is finished before its stderr is read, so that the log is complete.
    EXPECT_EQ(server.finish(), 0);
    const std::string log = server.stderr_text();
    expect_in_order(log, {"Starting corvane-mcp v0.12.4 (universal)", "Server ready. Listening on stdio...",
                          "Loading snapshot for " + repo.string(), "No snapshot found, running initial scan...",
                          "Snapshot loaded: 4 files, 2 edges", "Using cached snapshot for " + repo.string()});
    // The newline matters: without it, a line for the src subdirectory would count too, because
    // its path begins with the repository's. One load shows that the first four calls shared a
    // snapshot.
    EXPECT_EQ(count_of(log, "Loading snapshot for " + repo.string() + "\n"), 1u);
    // The log must hold no escape character, hence no terminal colour codes.
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
}

TEST(TreeTool, GuardTextsAreResults) {
    corv::testing::TempDir base;
    const fs::path repo = make_fixture_repo(base.path());
    const fs::path repo2 = make_fixture_repo(base.path(), "repo2");
    const fs::path outside = make_fixture_repo(base.path(), "repo-outside");
    fs::create_directories(base.path() / "plain");
    // Resolved because the expected message contains this path; a temporary directory reached
    // through a symlink would otherwise differ in spelling. canonical needs an existing path, so
    // the directory is created first.
    const fs::path plain = fs::canonical(base.path() / "plain");
    // Lies inside an allowed root by its name but leads to a repository outside both roots.
    fs::create_directory_symlink(outside, repo / "link");

    McpChild free_server({});
    free_server.call(initialize_line(0), 0);
    EXPECT_EQ(tree_failure(free_server, 1, R"({"project":"../x"})"), "Error: Invalid project path: ../x");
    // Percent escapes are not decoded: %2e%2e is taken as a literal directory name, so it fails as
    // not found and not as an invalid path like "../x".
    EXPECT_EQ(tree_failure(free_server, 2, R"({"project":"%2e%2e/x"})"), "Error: Project directory not found: %2e%2e/x");
    // Relies on the temporary directory not lying inside a git repository itself.
    EXPECT_EQ(tree_failure(free_server, 3, project_argument(plain)),
              "Error: Project is not inside a git repository: " + plain.string() +
                  ". Pass force_no_git=true to opt out for scratch directories.");

    McpChild allowed({"--project", repo2.string()},
                     {{"CORVANE_MCP_ALLOWED_ROOTS", repo.string() + ":" + repo2.string()}});
    allowed.call(initialize_line(0), 0);
    EXPECT_EQ(tree_failure(allowed, 1, project_argument(outside)), "Error: Invalid project path: " + outside.string());
    // Begins with the same characters as the allowed root without being below it, so comparing
    // roots as plain string prefixes would let it through.
    EXPECT_EQ(tree_failure(allowed, 2, project_argument(fs::path(repo.string() + "-outside"))),
              "Error: Invalid project path: " + repo.string() + "-outside");
    EXPECT_EQ(tree_failure(allowed, 3, project_argument(repo / "link")),
              "Error: Project directory not found: " + (repo / "link").string());
    // With no project argument the call falls back to the directory given by --project.
    EXPECT_EQ(tree_of(allowed, 4, "{}")["project"], repo2.string());
    EXPECT_EQ(allowed.finish(), 0);
    EXPECT_NE(allowed.stderr_text().find("Default project root pinned to " + repo2.string()), std::string::npos);
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// on disk before the next call to the server.
void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::trunc) << text; }

// While a dirty tree stays as it was scanned, its snapshot is reused; any
// change to it, a revert included, rescans.
TEST(SnapshotCache, DirtyTreeRescansOnlyWhenItChanges) {
    corv::testing::TempDir base;
    const fs::path repo = make_fixture_repo(base.path());
    McpChild server({"--log-level", "debug"});
    server.call(initialize_line(0), 0);
    // Same line count as the fixture's src/a.ts, so writing it back returns the total to 7.
    const std::string committed = "export const a = 1;\nexport const a2 = 2;\n";

    // One line more than committed: 7 + 1 = 8. The second call finds the tree dirty but unchanged
    // and must reuse the scan.
    write_text(repo / "src/a.ts", committed + "export const a3 = 3;\n");
    EXPECT_EQ(tree_of(server, 1, project_argument(repo))["total_loc"], 8);
    EXPECT_EQ(tree_of(server, 2, project_argument(repo))["total_loc"], 8);
    write_text(repo / "src/a.ts", committed + "export const a3 = 3;\nexport const a4 = 4;\n");
    EXPECT_EQ(tree_of(server, 3, project_argument(repo))["total_loc"], 9);
    // The tree is clean again, yet the last scan saw 9 lines; reusing it merely because nothing is
    // modified now would answer wrongly.
    write_text(repo / "src/a.ts", committed);
    EXPECT_EQ(tree_of(server, 4, project_argument(repo))["total_loc"], 7);
    // An untracked file counts as a change too, taking the project from 4 files to 5.
    write_text(repo / "src/new.ts", "export const n = 1;\n");
    EXPECT_EQ(tree_of(server, 5, project_argument(repo))["total_files"], 5);

    EXPECT_EQ(server.finish(), 0);
    const std::string log = server.stderr_text();
    // Five calls make four scans: the first, and one after each of the three later writes. The
    // second call alone reuses a snapshot.
    EXPECT_EQ(count_of(log, "Snapshot loaded: "), 4u) << log;
    EXPECT_EQ(count_of(log, "Using cached snapshot for " + repo.string()), 1u) << log;
}

// A context atlas written into the repository leaves the tree clean, so the
// snapshot is reused.
TEST(SnapshotCache, TreeStaysCleanAfterTheAtlasIsWritten) {
    corv::testing::TempDir base;
    const fs::path repo = make_fixture_repo(base.path());
    // Fatal, since a clean status proves nothing if the atlas was never written.
    ASSERT_TRUE(analyzer::write_context_atlas(repo, analyzer::findings::new_context_pack({})));
    // Porcelain output is empty when nothing is modified or untracked. Git leaves ignored files
    // out of it, so the atlas may be on disk as long as it is ignored.
    const auto status = corv::testing::run_fixture_git(repo, {"status", "--porcelain", "--untracked-files=all"});
    EXPECT_EQ(status.stdout_text, "");
}

}  // namespace
}  // namespace corv::mcp
