// The follow tool through the server on the committed fixture: its scopes,
// the limit as number and text, the trace error, the pipeline document that
// `corv pipelines --json` prints, and the guard.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/mcp-server/project_fixture.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;
using namespace corv::mcp::testing;
using nlohmann::json;

// The fixture, its cache and the server are created once for the suite and shared by its tests.
// The tests only send requests that leave the project unchanged, so they do not depend on their
// order.
class FollowTool : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        base_ = new corv::testing::TempDir;
        repo_ = new fs::path(make_project_fixture(base_->path()));
        server_ = new ProjectServer(*repo_, {{"CORV_CACHE_DIR", (base_->path() / "cache").string()}});
    }
    // Deletes in reverse order of creation: the server works on the repository and cache below the
    // temporary directory, so it has to go first.
    static void TearDownTestSuite() {
        delete server_;
        delete repo_;
        delete base_;
    }
    static json follow(const json& arguments) { return call_json(server_->child, "follow", arguments); }
    // For calls that must fail; it returns the error text, where `follow` returns the parsed
    // answer.
    static std::string follow_failure(const json& arguments) {
        return call_failure(server_->child, "follow", arguments);
    }

    static corv::testing::TempDir* base_;
    static fs::path* repo_;
    static ProjectServer* server_;
};
// The suite hooks are static and run without a test object, so the shared state lives in static
// members, which need these definitions outside the class.
corv::testing::TempDir* FollowTool::base_ = nullptr;
fs::path* FollowTool::repo_ = nullptr;
ProjectServer* FollowTool::server_ = nullptr;

TEST_F(FollowTool, AllScopes) {
    // A request without arguments means scope "all".
    const json all = follow(json::object());
    EXPECT_EQ(all["scope"], "all");
    EXPECT_EQ(all["project"], repo_->string());
    const json& trails = all["trails"];
    // "all" covers cycles, dead exports, hotspots and twins; trace, commands, events and pipelines
    // have to be asked for by name.
    ASSERT_EQ(trails.size(), 4u);
    EXPECT_EQ(trails["cycles"], json::parse(R"({"shown":1,"total":1,"breaking":1,"structural":0,"diamond":0,
        "signals":[{"action":"break at weakest link","chain":["src/b.ts","src/c.ts"],"compilability":"breaking",
        "length":2,"risk":"high","total_loc":6,
        "weakest_link":{"from":"src/b.ts","symbols_crossed":1,"to":"src/c.ts"}}]})"));
    EXPECT_EQ(trails["hotspots"]["signals"][0],
              json::parse(R"({"action":"monitor","file":"src/b.ts","importers":2,"loc":3,"risk":"low"})"));
    EXPECT_EQ(trails["hotspots"]["signals"][1]["file"], "src/a.ts");
    EXPECT_EQ(trails["hotspots"]["signals"][2]["file"], "src/c.ts");
    EXPECT_EQ(trails["twins"]["signals"][0]["symbol"], "dup");
    EXPECT_EQ(trails["twins"]["signals"][0]["files"], json::parse(R"(["src/twin1.ts","src/twin2.ts"])"));
    EXPECT_EQ(trails["twins"]["route_twins"], json::parse(R"({"shown":0,"signals":[],"total":0})"));

    // Limit 0 empties each list but leaves its total unchanged, so a caller can still ask for the
    // bare counts.
    const json none = follow({{"limit", 0}})["trails"];
    for (const char* name : {"cycles", "dead_exports", "hotspots", "twins"}) {
        EXPECT_EQ(none[name]["shown"], 0) << name;
        EXPECT_EQ(none[name]["signals"], json::array()) << name;
        EXPECT_EQ(none[name]["total"], trails[name]["total"]) << name;
    }
    // The limit works as text too, and the scope dead is answered under the key dead_exports.
    const json three = follow({{"limit", "3"}, {"scope", "dead"}})["trails"]["dead_exports"];
    EXPECT_EQ(three["shown"], 3);
    EXPECT_EQ(three["signals"].size(), 3u);
}

TEST_F(FollowTool, DeadKeepsTheCapitals) {
    // The scope is recognized whatever its case, but the answer repeats it as it was written.
    const json dead = follow({{"scope", "DEAD"}});
    EXPECT_EQ(dead["scope"], "DEAD");
    ASSERT_EQ(dead["trails"].size(), 1u);
    const json& first = dead["trails"]["dead_exports"]["signals"][0];
    // Four members are compared below; the size catches one that is added or lost among the rest.
    EXPECT_EQ(first.size(), 7u);
    EXPECT_EQ(first["file"], "src/a.ts");
    EXPECT_EQ(first["symbol"], "unused");
    EXPECT_EQ(first["action"], "remove or wire into candidate consumers");
    EXPECT_EQ(first["nearest_candidates"], json::parse(R"(["src/b.ts","src/c.ts","src/main.ts"])"));
}

TEST_F(FollowTool, BridgeScopesOnAProjectWithoutBridges) {
    // Scopes that find nothing keep their full shape with zero counts and empty lists, so a reader
    // of the answer needs no special case.
    EXPECT_EQ(follow({{"scope", "events"}})["trails"],
              json::parse(R"({"events":{"ghost_events":0,"signals":[],"total":0}})"));
    EXPECT_EQ(follow({{"scope", "commands"}})["trails"], json::parse(R"({"commands":{"matched":0,
        "missing_handlers":{"count":0,"signals":[]},"total":0,"unused_handlers":{"count":0,"signals":[]}}})"));
    // An unknown handler is not an error: the name comes back with an empty list.
    EXPECT_EQ(follow({{"scope", "trace"}, {"handler", "Toggle"}})["trails"],
              json::parse(R"({"trace":{"handler":"Toggle","signals":[],"total":0}})"));
    // The middle piece needs the delimiter x because its text contains a parenthesis followed by a
    // quote, which would end a plain raw string too early.
    const std::string trace_error =
        R"({"error":"trace scope requires 'handler' parameter",)"
        R"x("example":"follow(scope='trace', handler='toggle_assistant')",)x"
        R"("hint":"Use commands scope first to see available handlers"})";
    EXPECT_EQ(follow_failure({{"scope", "trace"}}), trace_error);
    // A null handler is treated like a missing one.
    EXPECT_EQ(follow_failure({{"scope", "trace"}, {"handler", nullptr}}), trace_error);
}

TEST_F(FollowTool, PipelinesAreTheCommandsDocument) {
    corv::testing::CliRun run;
    run.args = {"--json", "pipelines", repo_->string()};
    // The command gets the same cache directory as the server.
    run.env = {{"CORV_CACHE_DIR", (base_->path() / "cache").string()}};
    const corv::testing::CliOutput printed = corv::testing::run_cli(run);
    ASSERT_EQ(printed.status, 0) << printed.stderr_text;
    // Parsed documents are compared, so spacing in the printed text does not matter.
    EXPECT_EQ(follow({{"scope", "pipelines"}})["trails"]["pipelines"], json::parse(printed.stdout_text));
}

TEST_F(FollowTool, UnknownScopeAndTheGuard) {
    EXPECT_EQ(follow_failure({{"scope", "nothing"}}),
              R"({"error":"Unknown follow scope: nothing","known_scopes":["dead","cycles","twins","hotspots",)"
              R"("trace","commands","events","pipelines","all"]})");
    // A project path that climbs upward is refused with a plain text, not a JSON object.
    EXPECT_EQ(follow_failure({{"project", "../x"}}), "Error: Invalid project path: ../x");
    // A limit that is not a number fails while the arguments are decoded. That comes back as a
    // JSON-RPC error, where -32602 means invalid params, and not as a failure of the tool, so the
    // raw answer is read here.
    const json refused = call_answer(server_->child, "follow", R"({"limit":"ten"})");
    EXPECT_EQ(refused["error"]["code"], -32602);
}

}  // namespace
}  // namespace corv::mcp
