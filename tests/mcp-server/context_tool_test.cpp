// The context tool on the committed fixture: the JSON and Markdown
// documents with their receipt and atlas, the parameter errors, the
// deadline, an atlas that cannot be written and the guard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "common/hash/sha256.h"
#include "common/regex/regex.h"
#include "mcp-server/src/tools/context.h"
#include "tests/mcp-server/project_fixture.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;
using namespace corv::mcp::testing;
using nlohmann::json;


TEST(ContextDeadline, ParsedStrictly) {
    // One leading plus is accepted, but blanks, a minus, a doubled sign, trailing letters and zero
    // are not. The twenty nines exceed the largest 64-bit unsigned value. Each refused value gives
    // the same 90 seconds as an unset variable, not an error.
    const std::vector<std::pair<std::optional<std::string>, std::uint64_t>> cases{
        {"+30", 30}, {"30", 30}, {"1", 1}, {" 30", 90}, {"-5", 90}, {"0", 90}, {"30s", 90}, {"", 90},
        {"+", 90},   {"++3", 90}, {"99999999999999999999", 90}, {std::nullopt, 90}};
    for (const auto& [value, seconds] : cases) {
        // The view points into the string held by the table entry, which outlives the call.
        EXPECT_EQ(context_deadline_secs(value ? std::optional<std::string_view>(*value) : std::nullopt), seconds)
            << value.value_or("(unset)");
    }
}

TEST(ContextTool, JsonAndMarkdownDocuments) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    // Both variables name a file that does not exist, so a tool installed on the developer's
    // machine cannot take part.
    ProjectServer server(repo, {{"SORREL_MCP_BINARY", (base.path() / "no-sorrel").string()},
                                {"CORV_SORREL_BINARY", (base.path() / "no-sorrel").string()}});

    // Without parameters the memory section is asked for. The missing tool does not fail the call:
    // the section counts as loaded and its data is still an object.
    const json full = call_json(server.child, "context", json::object());
    EXPECT_EQ(full["sections_loaded"], json::parse(R"(["identity","risk","action","authority","structural","runtime",
        "memory","receipt"])"));
    EXPECT_EQ(full["sections_skipped"], json::array());
    EXPECT_TRUE(full["data"]["memory"].is_object());
    // Tells whether memory was requested, not whether the tool could be reached, since it says
    // enabled here with no tool present.
    EXPECT_EQ(full["receipt"]["sorrel"], "enabled");

    // Both switches are given to show that no_sorrel wins.
    const json pack = call_json(server.child, "context", {{"no_sorrel", true}, {"with_sorrel", true}});
    EXPECT_EQ(keys_of(pack), (std::vector<std::string>{"advisory", "atlas", "data", "format", "protocol", "receipt",
                                                       "sections_loaded", "sections_skipped", "session", "status"}));
    EXPECT_EQ(pack["advisory"],
              "Context is complete in this response and also materialized as a Vevazar Adara. Use "
              "repo-view/focus/slice/find/impact/tree/follow for follow-up structural questions.");
    EXPECT_EQ(pack["status"], "complete");
    EXPECT_EQ(pack["format"], "json");
    EXPECT_EQ(pack["protocol"], "corvane.context_atlas.v1");
    const std::string session = pack["session"];
    EXPECT_TRUE(regex::Regex::must_compile("^ctx_[0-9]+$").is_match(session)) << session;
    EXPECT_EQ(pack["sections_loaded"],
              json::parse(R"(["identity","risk","action","authority","structural","runtime","receipt"])"));
    EXPECT_EQ(pack["sections_skipped"], json::parse(R"(["memory"])"));
    EXPECT_EQ(keys_of(pack["data"]), (std::vector<std::string>{"action", "authority", "memory", "project", "risk",
                                                               "runtime", "schema_version", "structural"}));
    // The skipped section keeps its key with a null value, so the set of keys in data does not
    // depend on what was loaded.
    EXPECT_TRUE(pack["data"]["memory"].is_null());
    EXPECT_EQ(pack["data"]["project"]["canonical_root"], repo.string());

    const json& receipt = pack["receipt"];
    EXPECT_EQ(receipt["sorrel"], "disabled");
    // Fetched as a string because it is compared with the repo-view answer and then goes into the
    // hash input below.
    const std::string value = receipt["snapshot"]["fingerprint"]["value"];
    const json view = call_json(server.child, "repo-view", json::object());
    EXPECT_EQ(value, view["snapshot"]["fingerprint"]["value"]);
    // The receipt's hash covers the session, the root, the fingerprint and the loaded section
    // names, joined without separators. The receipt's own name is not part of the input, and
    // memory is missing because it was skipped. Renaming or reordering sections therefore changes
    // the hash.
    EXPECT_EQ(receipt["sha256"], hash::sha256_hex(session + repo.string() + value +
                                                  "identityriskactionauthoritystructuralruntime"));

    const json& atlas = pack["atlas"];
    EXPECT_EQ(atlas["status"], "atlas_ready");
    EXPECT_FALSE(atlas.contains("generated_at"));
    EXPECT_EQ(keys_of(atlas), (std::vector<std::string>{"atlas_dir", "cards", "manifest", "manifest_json", "message",
                                                        "project", "protocol", "recommended_start", "snapshot",
                                                        "status"}));
    EXPECT_EQ(keys_of(atlas["cards"][0]),
              (std::vector<std::string>{"bytes", "id", "lines", "path", "saves_you_from", "title", "why"}));
    EXPECT_EQ(atlas["recommended_start"], (repo / ".corvane/context-atlas/00-core-map.md").string());

    // The Markdown form carries its text in one member and drops the data, the advisory and the
    // section lists. The atlas and the receipt are present in both forms.
    const json markdown = call_json(server.child, "context", {{"format", "markdown"}, {"no_sorrel", true}});
    EXPECT_EQ(keys_of(markdown), (std::vector<std::string>{"atlas", "format", "markdown", "protocol", "receipt",
                                                           "session", "status"}));
    EXPECT_NE(markdown["markdown"].get<std::string>().find("Corvane Context Pack"), std::string::npos);
    // The atlas has been written inside the repository by now, and git must not report it as a
    // change.
    EXPECT_EQ(corv::testing::run_fixture_git(repo, {"status", "--porcelain"}).stdout_text, "");

    // Memory was asked for once, without the outside tool installed.
    EXPECT_EQ(server.child.finish(), 0);
    const std::string log = server.child.stderr_text();
    const std::string notice = "`sorrel` binary unavailable; memory slice empty";
    ASSERT_NE(log.find(notice), std::string::npos) << log;
    // The second search starts one character after the first hit, so finding nothing means the
    // notice was printed exactly once. The two later context calls passed no_sorrel and must not
    // add another.
    EXPECT_EQ(log.find(notice, log.find(notice) + 1), std::string::npos) << log;
}

TEST(ContextTool, ParameterErrorsAndFailures) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    ProjectServer server(repo);
    // The arguments are passed as raw JSON text. An unknown format is a protocol error, -32602,
    // which is JSON-RPC's code for invalid parameters, and not a failed tool result.
    const json yaml = call_answer(server.child, "context", R"({"format":"yaml"})");
    EXPECT_EQ(yaml["error"]["code"], -32602);
    EXPECT_NE(yaml["error"]["message"].get<std::string>().find("expected `json` or `markdown`"), std::string::npos);
    // The selector itself is not the issue here: a scope given as a string instead of an array is
    // refused while the parameters are read.
    EXPECT_EQ(call_answer(server.child, "context", R"({"scope":"area:src"})")["error"]["code"], -32602);
    // Both names reach the scope resolution, which refuses the selector.
    const std::string refused = call_failure(server.child, "context", {{"scopes", {"bogus:x"}}, {"no_sorrel", true}});
    // Comparing the whole failure text with the one for "scopes" shows that the two names behave
    // as one parameter.
    EXPECT_EQ(refused, call_failure(server.child, "context", {{"scope", {"bogus:x"}}, {"no_sorrel", true}}));
    EXPECT_TRUE(json::parse(refused).contains("error")) << refused;
    EXPECT_EQ(json::parse(refused).size(), 1u);
    EXPECT_EQ(call_failure(server.child, "context", {{"project", "../x"}}), R"({"error":"Invalid project path: ../x"})");
    // Depends on the calls above: with no_scan set nothing is scanned here, so there must already
    // be a snapshot that fail_stale accepts.
    EXPECT_EQ(call_text(server.child, "context", {{"fail_stale", true}, {"no_scan", true}, {"project", repo.string()}})
                  .find("\"error\""),
              std::string::npos)
        << "the snapshot the previous calls scanned is current";
}

TEST(ContextTool, AtlasThatCannotBeWrittenIsNull) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    fs::create_directories(base.path() / "elsewhere");
    fs::create_directories(repo / ".corvane");
    // The atlas directory is a symbolic link leading out of the repository. The writer has to
    // refuse it, and the empty target directory below proves that nothing was written through the
    // link.
    fs::create_directory_symlink(base.path() / "elsewhere", repo / ".corvane/context-atlas");
    ProjectServer server(repo);
    const json pack = call_json(server.child, "context", {{"no_sorrel", true}});
    // A failed atlas costs only this member. The pack is still delivered and still marked
    // complete.
    EXPECT_TRUE(pack["atlas"].is_null());
    EXPECT_EQ(pack["status"], "complete");
    EXPECT_TRUE(fs::is_empty(base.path() / "elsewhere"));
}

TEST(ContextTool, DeadlinePassesWhileComposing) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    // The outside tool never answers its handshake: the memory section waits
    // for its time-out, past the deadline.
    ProjectServer server(repo, {{"CORV_MCP_CONTEXT_DEADLINE_SECS", "+1"},
                                {"SORREL_MCP_BINARY", fake_sorrel_path()},
                                {"CORV_SORREL_BINARY", fake_sorrel_path()},
                                {"FAKE_SORREL_BEHAVIOUR", "no_initialize"},
                                {"CORV_SORREL_TIMEOUT_SECS", "6"}});
    // Scans the project beforehand, so the second allowed to the context call is not used up by a
    // first scan.
    call_text(server.child, "repo-view", json::object());
    // The deadline is reported as a failed tool call whose text is itself JSON, so a caller can
    // read the limit and the hint from its members.
    const json late = json::parse(call_failure(server.child, "context", json::object()));
    EXPECT_EQ(keys_of(late), (std::vector<std::string>{"deadline_secs", "error", "hint", "protocol", "session", "status"}));
    EXPECT_EQ(late["deadline_secs"], 1);
    EXPECT_EQ(late["error"], "deadline_exceeded");
    EXPECT_EQ(late["status"], "error");
    EXPECT_EQ(late["protocol"], "corvane.context_atlas.v1");
    EXPECT_EQ(late["hint"],
              "Context composition exceeded CORV_MCP_CONTEXT_DEADLINE_SECS. Try (a) context(no_scan=true) to use cached "
              "snapshot, (b) repo-view/focus/slice for narrower views, (c) raise CORV_MCP_CONTEXT_DEADLINE_SECS for "
              "very large monorepos.");
    // The server still answers while the composition finishes behind it.
    EXPECT_EQ(call_json(server.child, "repo-view", json::object())["summary"]["files"], 9);
}

}  // namespace
}  // namespace corv::mcp
