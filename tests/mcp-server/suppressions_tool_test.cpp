// The suppressions tool on the committed fixture: the kind filter and its
// echo, the unknown token, `.semgrepignore` and `include_fixtures`, and a
// project without silencers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/mcp-server/mcp_fixture.h"
#include "tests/mcp-server/project_fixture.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;
using namespace corv::mcp::testing;
using nlohmann::json;

TEST(SuppressionsTool, FiltersAndExclusions) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    // Each line plants one silencer: noqa, type-ignore and mypy-ignore. The temporary streams
    // close at the end of their statements, so the files are complete before the server starts.
    std::ofstream(repo / "src/more.py") << "import os  # noqa: F401\nx = 1  # type: ignore\n"
                                       << "y = 2  # mypy: ignore-errors\n";
    // Adds one dead-code match. With the three Python ones and the ts-ignore in src/sup.ts, an
    // unfiltered call counts five kinds.
    std::ofstream(repo / "src/lib.rs") << "#[allow(dead_code)]\nfn f() {}\n";
    ProjectServer server(repo);
    const auto suppressions = [&](const json& arguments) { return call_json(server.child, "suppressions", arguments); };

    // The filter is accepted under the names kind, kinds and types, which this test uses in turn.
    // Matching ignores case, yet the echo keeps the caller's spelling: "TS-Ignore" comes back in
    // filter while counts uses "ts-ignore".
    const json ts = suppressions({{"kind", {"TS-Ignore"}}});
    // Compares the complete key list, so a field added to the answer or dropped from it fails
    // here.
    EXPECT_EQ(keys_of(ts), (std::vector<std::string>{"counts", "detection", "files_per_kind", "filter",
                                                     "include_fixtures", "matches", "project", "total", "total_files"}));
    EXPECT_EQ(ts["filter"], json::parse(R"(["TS-Ignore"])"));
    EXPECT_EQ(ts["counts"], json::parse(R"({"ts-ignore":1})"));
    EXPECT_EQ(ts["matches"], json::parse(R"([{"file":"src/sup.ts","kind":"ts-ignore","line":1,"snippet":"// @ts-ignore"}])"));
    EXPECT_EQ(ts["detection"], "literal-only");
    EXPECT_EQ(ts["project"], repo.string());

    struct Case {
        json kinds;
        json counts;
    };
    // Rows cover how tokens are read. "Dead_Code" matches dead-code despite case and underscore;
    // "noqa, mypy" is one element split at the comma, with mypy standing for mypy-ignore; ", "
    // holds no token and so filters nothing, like an empty array. The eslint row is empty because
    // its one match lies under tests/.
    const std::vector<Case> cases{
        {json::parse(R"(["Dead_Code"])"), json::parse(R"({"dead-code":1})")},
        {json::parse(R"(["noqa, mypy"])"), json::parse(R"({"mypy-ignore":1,"noqa":1})")},
        {json::parse(R"([", "])"), json::parse(R"({"dead-code":1,"mypy-ignore":1,"noqa":1,"ts-ignore":1,"type-ignore":1})")},
        {json::array(), json::parse(R"({"dead-code":1,"mypy-ignore":1,"noqa":1,"ts-ignore":1,"type-ignore":1})")},
        {json::parse(R"(["eslint"])"), json::object()},
    };
    for (const Case& c : cases) {
        const json answer = suppressions({{"kinds", c.kinds}});
        EXPECT_EQ(answer["counts"], c.counts) << c.kinds.dump();
        // The echo is the array as sent, before splitting: ["noqa, mypy"] stays one element.
        EXPECT_EQ(answer["filter"], c.kinds);
    }
    // tests/ is excluded by .semgrepignore unless fixtures are included.
    const json eslint = suppressions({{"kind", {"eslint"}}, {"include_fixtures", true}});
    EXPECT_EQ(eslint["filter"], json::parse(R"(["eslint"])"));
    EXPECT_EQ(eslint["include_fixtures"], true);
    EXPECT_EQ(eslint["matches"], json::parse(R"([{"file":"tests/t.ts","kind":"eslint-disable","line":1,
        "rule_id":"no-console","snippet":"// eslint-disable-next-line no-console"}])"));
    EXPECT_EQ(eslint["files_per_kind"], json::parse(R"({"eslint-disable":1})"));
    // A match without a rule leaves the key out altogether rather than setting it to null.
    EXPECT_FALSE(ts["matches"][0].contains("rule_id"));

    // One unknown token fails the whole call, although ts-ignore beside it is valid. The message
    // quotes the token trimmed: " bogus " becomes 'bogus'.
    EXPECT_EQ(call_failure(server.child, "suppressions", {{"types", {"ts-ignore", " bogus "}}}),
              "{\"error\":\"unknown kind 'bogus'. Valid: allow, dead-code, nosemgrep, ts-ignore, ts-expect-error, "
              "ts-nocheck, eslint-disable, noqa, type-ignore, pylint-disable, mypy-ignore, shellcheck, unsafe, "
              "unsafe-env-var, ignore\"}");
    EXPECT_EQ(call_failure(server.child, "suppressions", {{"project", "../x"}}),
              R"({"error":"Invalid project path: ../x"})");
    // A bare string in place of an array is a JSON-RPC invalid-params error, not a tool failure,
    // so the raw answer is read.
    EXPECT_EQ(call_answer(server.child, "suppressions", R"({"kinds":"noqa"})")["error"]["code"], -32602);
}

TEST(SuppressionsTool, ProjectWithoutSilencers) {
    corv::testing::TempDir base;
    const fs::path repo = make_fixture_repo(base.path());
    ProjectServer server(repo);
    const json answer = call_json(server.child, "suppressions", json::object());
    // Compares the whole object, so empty results must still carry every field: empty containers
    // and zero totals, not missing keys. No arguments were sent, which also fixes the defaults:
    // the server's own project, and fixtures left out.
    EXPECT_EQ(answer, json({{"counts", json::object()},
                            {"detection", "literal-only"},
                            {"files_per_kind", json::object()},
                            {"filter", json::array()},
                            {"include_fixtures", false},
                            {"matches", json::array()},
                            {"project", repo.string()},
                            {"total", 0},
                            {"total_files", 0}}));
}

}  // namespace
}  // namespace corv::mcp
