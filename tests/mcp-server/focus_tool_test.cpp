// The focus tool: directory membership by the text as given, the edge
// counts, the cut at 20 and the suggestions for a directory that holds
// nothing.
#include "mcp-server/src/tools/focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mcp-server/graph_snapshot.h"

namespace corv::mcp {
namespace {

using namespace corv::mcp::testing;
using nlohmann::json;

// Keeps the order of the answer, so the comparisons below check the sorting as well as the
// contents.
std::vector<std::string> paths(const json& files) {
    std::vector<std::string> listed;
    for (const json& file : files) listed.push_back(file["path"]);
    return listed;
}

// Edges are written as "from>to", and two of them are repeated on purpose to show which counts
// drop duplicates. One file is named exactly src/components, and src/componentsX.ts shares that
// text without lying below the directory.
const snapshot::Snapshot& components() {
    static const snapshot::Snapshot snapshot = graph_snapshot(
        {"src/components/x.ts", "src/components/y/z.ts", "src/components", "src/componentsX.ts", "src/app.ts",
         "lib/comp-utils/a.ts"},
        {"src/components/x.ts>src/components/y/z.ts", "src/components/x.ts>src/components/y/z.ts",
         "src/components/x.ts>src/app.ts", "src/components/x.ts>src/app.ts", "src/app.ts>src/components/x.ts",
         "src/componentsX.ts>src/components/x.ts"});
    return snapshot;
}

struct MemberRow {
    std::string directory;
    std::vector<std::string> files;
};

class FocusMembers : public ::testing::TestWithParam<MemberRow> {};

TEST_P(FocusMembers, ByPrefixWithSlashOrTheBareText) {
    // An answer without matches has no files member, so the default array stands in for it.
    const json answer = focus_document(components(), GetParam().directory, "P");
    EXPECT_EQ(paths(answer.value("files", json::array())), GetParam().files);
    EXPECT_EQ(answer.contains("error"), GetParam().files.empty());
    EXPECT_EQ(answer["directory"], GetParam().directory);
}

// A slash at the end changes nothing. src/comp is only the beginning of a name, not a directory.
// "./src" finds nothing although files lie below src, because the text is not normalized. The
// answer repeats the directory just as it was given.
INSTANTIATE_TEST_SUITE_P(
    Rows, FocusMembers,
    ::testing::Values(MemberRow{"src/components", {"src/components/x.ts", "src/components/y/z.ts", "src/components"}},
                      MemberRow{"src/components/", {"src/components/x.ts", "src/components/y/z.ts", "src/components"}},
                      MemberRow{"src/comp", {}}, MemberRow{"./src", {}}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

TEST(Focus, SummaryCountsAndKeyOrder) {
    // The doubled edge from x.ts to z.ts counts twice as internal, but the doubled edge to app.ts
    // counts once as a dependency. The consumers are app.ts and componentsX.ts, one edge each.
    const json answer = focus_document(components(), "src/components", "P");
    EXPECT_EQ(answer["summary"].dump(), R"({"external_consumer_edges":2,"external_dependency_edges":1,"files":3,)"
                                        R"("internal_edges":2,"total_exports":0,"total_loc":6})");
    EXPECT_EQ(answer["external_dependencies"], json::parse(R"(["src/app.ts"])"));
    EXPECT_EQ(answer["external_consumers"], json::parse(R"(["src/app.ts","src/componentsX.ts"])"));
    // nlohmann::json iterates over object members in key order, so this list pins the exact set of
    // members.
    std::vector<std::string> keys;
    for (const auto& item : answer.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"directory", "external_consumers", "external_dependencies", "files",
                                              "project", "summary"}));
}

TEST(Focus, ListsTheFirstTwentyOutsideFiles) {
    std::vector<std::string> edges;
    // Numbering starts at 10 so that each name has two digits and text order equals number order.
    // The files run from out/10.ts to out/34.ts, and the first twenty end at out/29.ts.
    for (int i = 0; i < 25; ++i) edges.push_back("in/a.ts>out/" + std::to_string(10 + i) + ".ts");
    const json answer = focus_document(graph_snapshot({"in/a.ts"}, edges), "in", "P");
    // The summary counts all 25 edges, although the list below it is cut.
    EXPECT_EQ(answer["summary"]["external_dependency_edges"], 25);
    ASSERT_EQ(answer["external_dependencies"].size(), 20u);
    EXPECT_EQ(answer["external_dependencies"][0], "out/10.ts");
    EXPECT_EQ(answer["external_dependencies"][19], "out/29.ts");
}

// A directory without files and the directories proposed in its place, best first; the order is
// part of the check.
struct SuggestionRow {
    std::string directory;
    std::vector<std::string> suggestions;
};

class FocusSuggestions : public ::testing::TestWithParam<SuggestionRow> {};

TEST_P(FocusSuggestions, BestThreeDirectories) {
    const json answer = focus_document(components(), GetParam().directory, "P");
    EXPECT_EQ(answer["suggestions"], json(GetParam().suggestions));
    EXPECT_EQ(answer["error"], "No files found in this directory. Check the path.");
    std::vector<std::string> keys;
    for (const auto& item : answer.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"directory", "error", "project", "suggestions"}));
}

// src/Components fails only by its capital letter, so the directory in lower case leads. For
// comp-utils the full name ranks first, and the shared token comp brings in the components
// directories. zzz resembles nothing and gets an empty list.
INSTANTIATE_TEST_SUITE_P(
    Rows, FocusSuggestions,
    ::testing::Values(SuggestionRow{"src/Components", {"src/components", "src/components/y", "src"}},
                      SuggestionRow{"./src", {"src", "src/components", "src/components/y"}},
                      // Tokens of two bytes or more score on their own.
                      SuggestionRow{"comp-utils", {"lib/comp-utils", "src/components", "src/components/y"}},
                      SuggestionRow{"zzz", {}}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// The member has to be present as an empty array, not left out or null.
TEST(Focus, EmptySnapshotSuggestsNothing) {
    const json answer = focus_document(snapshot::Snapshot{}, "src", "P");
    EXPECT_EQ(answer["suggestions"], json::array());
}

}  // namespace
}  // namespace corv::mcp
