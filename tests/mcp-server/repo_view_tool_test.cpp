// The repo-view tool: the fixture's overview with its snapshot identity,
// the atlas states, a sub-folder's snapshot met in the project's bucket and
// a directory outside git.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "snapshot/snapshot_identity.h"
#include "snapshot/snapshot_save.h"
#include "snapshot/snapshot_store.h"
#include "tests/mcp-server/project_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;
using namespace corv::mcp::testing;
using nlohmann::json;

// Truncates, so a later case fully replaces an earlier file. The stream is a temporary that closes
// at the end of the statement, so the text is on disk before the server is next asked. Opening
// follows links: writing to a linked path would change the link's target.
void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::trunc | std::ios::binary) << text;
}

// The order is the point: the first view is taken before any atlas exists, the context call then
// creates one, and the second view must report it against the same commit.
TEST(RepoViewTool, OverviewOfTheFixtureAndTheAtlasAfterContext) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    const std::string cache = (base.path() / "cache").string();
    ProjectServer server(repo, {{"CORV_CACHE_DIR", cache}});

    const json view = call_json(server.child, "repo-view", json::object());
    // The whole key list is compared, so an added key fails here as well as a lost one.
    EXPECT_EQ(keys_of(view), (std::vector<std::string>{"context_atlas", "health", "next_steps", "project", "quick_wins",
                                                       "snapshot", "summary", "top_hubs"}));
    EXPECT_TRUE(view["context_atlas"].is_null());
    EXPECT_EQ(view["next_steps"], json::parse(R"(["slice(file) - before modifying any file",
        "find(name) - before creating anything new","impact(file) - before deleting or major refactor",
        "follow(all) - pursue signals before commits"])"));
    // The file with two importers comes first, then the two with one each; together they make the
    // 4 edges of the summary below.
    EXPECT_EQ(view["top_hubs"], json::parse(R"([{"file":"src/b.ts","importers":2},{"file":"src/a.ts","importers":1},
        {"file":"src/c.ts","importers":1}])"));
    EXPECT_EQ(view["health"]["cycles"], 1);
    EXPECT_EQ(view["health"]["twins"], 1);
    EXPECT_EQ(view["summary"], json::parse(R"({"edges":4,"files":9,"languages":["json","ts"],"total_loc":17})"));
    EXPECT_EQ(view["project"], repo.string());

    const json& identity = view["snapshot"];
    EXPECT_EQ(keys_of(identity), (std::vector<std::string>{"fingerprint", "generated_at", "git", "roots", "staleness"}));
    // The server got this variable through its own environment. load_snapshot runs in the test
    // process and needs it set here, before the call, to look in the same cache.
    corv::testing::ScopedEnv cache_env("CORV_CACHE_DIR", cache);
    const Result<snapshot::Snapshot> saved = snapshot::load_snapshot(repo);
    ASSERT_TRUE(saved);
    // The fingerprint is computed again from the saved snapshot, so the identity in the answer
    // must describe what is on disk and not merely look well formed.
    EXPECT_EQ(identity["fingerprint"],
              json({{"algorithm", "sha256:corvane-snapshot-authority-v1"},
                    {"edge_count", 4},
                    {"file_count", 9},
                    {"root_count", 1},
                    {"schema_version", "0.11.0"},
                    {"value", snapshot::snapshot_fingerprint_value(saved.value())}}));
    EXPECT_EQ(identity["staleness"], json::parse(R"({"commit_stale":false,"dirty_worktree":false,"stale":false})"));
    EXPECT_EQ(identity["git"]["scan_id"],
              identity["git"]["branch"].get<std::string>() + "@" + identity["git"]["commit"].get<std::string>());

    call_text(server.child, "context", {{"no_sorrel", true}});
    // The member is copied out of a temporary document; binding a reference to it instead would
    // leave it dangling after this statement.
    const json atlas = call_json(server.child, "repo-view", json::object())["context_atlas"];
    EXPECT_EQ(atlas["status"], "atlas_available");
    EXPECT_EQ(atlas["freshness_note"], "Atlas matches current snapshot.");
    EXPECT_EQ(atlas["message"],
              "This repo has a materialized Vevazar Adara. Read manifest.md, then core/structural/runtime cards before "
              "broad architectural decisions.");
    EXPECT_EQ(atlas["atlas_snapshot"], atlas["current_snapshot"]);
    EXPECT_EQ(atlas["current_snapshot"], identity["git"]["scan_id"]);
    EXPECT_EQ(atlas["recommended_start"], (repo / ".corvane/context-atlas/00-core-map.md").string());
    // The atlas was written below the repository, yet git must list nothing, or the tool's own
    // output would make the worktree look dirty.
    EXPECT_EQ(corv::testing::run_fixture_git(repo, {"status", "--porcelain"}).stdout_text, "");
}

// One server stays up while the receipt changes beneath it, so each answer must come from the file
// as it is now and not from an earlier reading.
TEST(RepoViewTool, AtlasFreshnessFromTheReceipt) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    const fs::path atlas = repo / ".corvane/context-atlas";
    write_text(atlas / "manifest.md", "# atlas\n");
    fs::create_directories(base.path() / "elsewhere");
    // This receipt is well formed and names another commit. Were the link to it followed, the
    // status would be atlas_stale, so the unknown status shows that its text was not used.
    write_text(base.path() / "elsewhere/receipt.json", R"({"snapshot":"main@0000000"})");
    ProjectServer server(repo);
    const std::string unknown_note =
        "Atlas exists but receipt.json is missing or unreadable. Call `context` to refresh it.";
    struct Case {
        std::string name;
        std::function<void()> prepare;
        std::string status;
        std::string note;
    };
    // The cases run in order and build on the files left by the one before: the first relies on no
    // receipt being there yet, and the later ones replace it.
    const std::vector<Case> cases{
        {"missing receipt", [] {}, "atlas_unknown_freshness", unknown_note},
        {"another commit", [&] { write_text(atlas / "receipt.json", R"({"snapshot":"main@0000000"})"); }, "atlas_stale",
         "Atlas was materialized against a different snapshot. Call `context` to refresh the cards before "
         "relying on them."},
        {"no snapshot text", [&] { write_text(atlas / "receipt.json", R"({"snapshot":7})"); }, "atlas_unknown_freshness",
         unknown_note},
        {"not JSON", [&] { write_text(atlas / "receipt.json", "{"); }, "atlas_unknown_freshness", unknown_note},
        {"link out of the project",
         [&] {
             // create_symlink fails when the name is already taken, and the case before left a
             // file there.
             fs::remove(atlas / "receipt.json");
             fs::create_symlink(base.path() / "elsewhere/receipt.json", atlas / "receipt.json");
         },
         "atlas_unknown_freshness", unknown_note},
        {"over 1 MiB",
         [&] {
             // Removes the link first; otherwise the write would go through it and land in the
             // elsewhere folder.
             fs::remove(atlas / "receipt.json");
             // The padding alone is 1,048,576 bytes, so the text around it takes the file past 1
             // MiB. It is valid JSON with a snapshot name, so size is all that keeps it from being
             // read as stale.
             write_text(atlas / "receipt.json",
                        R"({"snapshot":"main@0000000","pad":")" + std::string(1 << 20, 'x') + "\"}");
         },
         "atlas_unknown_freshness", unknown_note},
    };
    for (const Case& c : cases) {
        c.prepare();
        const json state = call_json(server.child, "repo-view", json::object())["context_atlas"];
        EXPECT_EQ(state["status"], c.status) << c.name;
        EXPECT_EQ(state["freshness_note"], c.note) << c.name;
        EXPECT_EQ(state["message"], c.note + " Cards may misrepresent current code state until refreshed.") << c.name;
        // The receipt's snapshot is reported only when it could be read, which among these cases
        // is the stale one.
        EXPECT_EQ(state["atlas_snapshot"].is_null(), c.status != "atlas_stale") << c.name;
        EXPECT_EQ(state["protocol"], "corvane.context_atlas.v1");
        EXPECT_EQ(state["atlas_dir"], atlas.string());
        EXPECT_EQ(state["manifest"], (atlas / "manifest.md").string());
    }
}

TEST(RepoViewTool, ASubFoldersSnapshotInTheProjectsBucketIsNotServed) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    // Both servers and the test process take the cache path from this one list, so that they meet
    // in the same bucket.
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", (base.path() / "cache").string()}};
    {
        ProjectServer server(repo, env);
        ASSERT_EQ(call_json(server.child, "repo-view", json::object())["summary"]["files"], 9);
    }
    corv::testing::ScopedEnv cache_env(env.front().first, env.front().second);
    const Result<snapshot::Snapshot> whole = snapshot::load_snapshot(repo);
    ASSERT_TRUE(whole);
    // What a scan of src/ alone would hold, left in the project's bucket.
    snapshot::Snapshot of_src = whole.value();
    of_src.metadata.roots = {(repo / "src").string()};
    // With the edges cleared as well, serving this snapshot would show 0 edges where the whole
    // project has 4, so the summary below tells the two apart.
    std::erase_if(of_src.files, [](const snapshot::FileAnalysis& file) { return !file.path.starts_with("src/"); });
    of_src.edges.clear();
    // Saved under the repository, not under src, so a lookup for the project finds it and must
    // turn it down by its recorded roots.
    ASSERT_TRUE(snapshot::save_snapshot(of_src, repo));

    ProjectServer server(repo, env);
    EXPECT_EQ(call_json(server.child, "repo-view", json::object())["summary"],
              json::parse(R"({"edges":4,"files":9,"languages":["json","ts"],"total_loc":17})"));
    // Loading again shows that the new scan also replaced the saved snapshot, and did not just
    // answer this one call.
    const Result<snapshot::Snapshot> rescanned = snapshot::load_snapshot(repo);
    ASSERT_TRUE(rescanned);
    EXPECT_EQ(rescanned.value().metadata.roots, whole.value().metadata.roots);
}

TEST(RepoViewTool, EmptyDirectoryOutsideGit) {
    corv::testing::TempDir base;
    const fs::path plain = fs::canonical(base.path()) / "plain";
    fs::create_directories(plain);
    // Keeps git from searching above the temporary directory, so a repository further up cannot
    // make the folder count as inside git.
    McpChild server({}, {{"GIT_CEILING_DIRECTORIES", base.path().string()}});
    // This child is started bare, so the handshake is sent by hand; the server refuses other
    // requests before it.
    server.call(initialize_line(0), 0);
    const json view = call_json(server, "repo-view", {{"project", plain.string()}, {"force_no_git", true}});
    EXPECT_EQ(view["summary"], json::parse(R"({"edges":0,"files":0,"languages":[],"total_loc":0})"));
    EXPECT_EQ(view["top_hubs"], json::array());
    EXPECT_EQ(view["health"], json::parse(R"({"cycles":0,"dead_exports":{"high_confidence":0,"total":0},"twins":0})"));
    EXPECT_EQ(view["quick_wins"], json::parse(R"({"dead_to_remove":[]})"));

    write_text(plain / ".corvane/context-atlas/manifest.md", "# atlas\n");
    const json atlas = call_json(server, "repo-view", {{"project", plain.string()}, {"force_no_git", true}})["context_atlas"];
    // Without git there is neither branch nor commit, and both halves of the usual branch@commit
    // form read unknown.
    EXPECT_EQ(atlas["current_snapshot"], "unknown@unknown");
    // The same folder was answered twice with the flag set; leaving it out must still be refused,
    // so the opt-out holds for one call only.
    EXPECT_EQ(call_failure(server, "repo-view", {{"project", plain.string()}}),
              "Error: Project is not inside a git repository: " + plain.string() +
                  ". Pass force_no_git=true to opt out for scratch directories.");
}

}  // namespace
}  // namespace corv::mcp
