// The prism tool: the count check before the guard, the alias and the
// framings as given, the limit, the one-line report in the record's order,
// and the memory switch reaching every pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/mcp-server/project_fixture.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;
using namespace corv::mcp::testing;
using nlohmann::json;

const std::string kCountError = R"({"error":"prism requires at least two task framings; pass task=[\"a\", \"b\"]"})";

TEST(PrismTool, ReportOfTheFramings) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    ProjectServer server(repo);
    const auto prism = [&](const json& arguments) { return call_text(server.child, "prism", arguments); };
    const auto refused = [&](const json& arguments) { return call_failure(server.child, "prism", arguments); };

    // Both the count and the project are bad here, so the answer shows which is checked first.
    // With two framings the call gets as far as the path, and `../x` is refused there.
    EXPECT_EQ(refused({{"task", {"a"}}, {"project", "/nonexistent"}}), kCountError);
    EXPECT_EQ(refused({{"project", "/nonexistent"}}), kCountError);
    EXPECT_EQ(refused({{"task", {"a", "b"}}, {"project", "../x"}}), R"({"error":"Invalid project path: ../x"})");
    // A string in place of the list fails while decoding the arguments. That is a JSON-RPC error,
    // -32602 for invalid params, and not a tool result with `isError`, so the whole answer is
    // read.
    EXPECT_EQ(call_answer(server.child, "prism", R"({"task":"auth"})")["error"]["code"], -32602);

    const std::string text = prism({{"tasks", {"auth", "login"}}, {"no_sorrel", true}});
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // Order is checked on the raw text because `nlohmann::json` sorts object members by name when
    // it parses, which would hide a wrong order.
    const std::string head = R"({"schema_version":"corvane.prism.v1.1","project_root":)";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    const json report = json::parse(text);
    // The text keeps the record's member order.
    std::size_t at = 0;
    for (const std::string member : {"schema_version", "project_root", "tasks", "total_score", "band", "axes",
                                     "task_summaries", "overlap", "recommendation", "band_action"}) {
        // Each search starts where the previous member was found, so a member written too early is
        // missed and the test stops there.
        const std::size_t found = text.find("\"" + member + "\":", at);
        ASSERT_NE(found, std::string::npos) << member;
        at = found;
    }
    // The last mention of `band_action` is the one just found, so the key isn't repeated further
    // on.
    EXPECT_EQ(text.rfind("\"band_action\":"), at);
    EXPECT_EQ(report["project_root"], repo.string());
    EXPECT_EQ(report["tasks"], json::parse(R"(["auth","login"])"));
    std::vector<std::string> axes;
    for (const json& axis : report["axes"]) axes.push_back(axis["axis"]);
    EXPECT_EQ(axes, (std::vector<std::string>{"spread", "runtime_centrality", "authority_diversity", "drift_risk",
                                              "closure_evidence"}));
    EXPECT_EQ(report["task_summaries"].size(), 2u);

    // Equal framings are not merged: two times "auth" passes the minimum of two and gives two
    // summaries.
    const json twice = json::parse(prism({{"task", {"auth", "auth"}}, {"no_sorrel", true}}));
    EXPECT_EQ(twice["task_summaries"].size(), 2u);
    // A limit of 0 acts as 1. The comparison after it shows that the limit has an effect at all,
    // and that "12" is accepted as a string.
    EXPECT_EQ(prism({{"task", {"used", "dup"}}, {"no_sorrel", true}, {"limit", 0}}),
              prism({{"task", {"used", "dup"}}, {"no_sorrel", true}, {"limit", 1}}));
    EXPECT_NE(prism({{"task", {"used", "dup"}}, {"no_sorrel", true}, {"limit", "12"}}),
              prism({{"task", {"used", "dup"}}, {"no_sorrel", true}, {"limit", 1}}));
}

TEST(PrismTool, NoSorrelReachesEveryPack) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    const fs::path log = base.path() / "fake.log";
    ProjectServer server(repo, {{"SORREL_MCP_BINARY", fake_sorrel_path()},
                                {"CORV_SORREL_BINARY", fake_sorrel_path()},
                                {"FAKE_SORREL_LOG", log.string()}});
    // With both switches set, `no_sorrel` wins. Three framings are passed so that a switch lost
    // for just one of them would still leave a log.
    call_text(server.child, "prism", {{"task", {"used", "dup", "unused"}}, {"with_sorrel", true}, {"no_sorrel", true}});
    EXPECT_FALSE(fs::exists(log)) << "the outside tool was started";
    // This call must come second, since the log stays once written. It also proves the check
    // above: with the same server and settings the log does appear when memory is on.
    call_text(server.child, "prism", {{"task", {"used", "dup"}}});
    EXPECT_TRUE(fs::exists(log)) << "memory on asks the outside tool";
}

}  // namespace
}  // namespace corv::mcp
