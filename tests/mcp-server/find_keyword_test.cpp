// The find tool's keyword modes: the tag map's sections and their limits,
// and the crowd answer with its debug texts and scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mcp-server/src/tools/find_keyword.h"
#include "tests/mcp-server/scanned_project.h"

namespace corv::mcp {
namespace {

using namespace corv::mcp::testing;
using nlohmann::json;
namespace findings = analyzer::findings;

const ScannedProject& keyword_project() {
    static const ScannedProject project({
        {"package.json", "{\"name\": \"f\"}\n"},
        {"src/user_profile.ts", "export const UserProfile = 1;\nexport const other = 2;\n"},
        {"src/card.ts",
         "import { UserProfile } from './user_profile';\nimport { x } from 'lib';\nexport const card = UserProfile;\n"},
        {"src/dash.ts", "export const a = 'x--y';\n"},
    });
    return project;
}

// An entry without the member yields "-", so a gap shows up as a mismatch in the compared list
// instead of vanishing.
std::vector<std::string> names(const json& section, const std::string& member) {
    std::vector<std::string> values;
    for (const json& entry : section["matches"]) values.push_back(entry.value(member, std::string("-")));
    return values;
}

// The keyword is escaped as JSON, while `more` is pasted in as it stands and has to start with a
// comma, as in `,"limit":2`.
json tagmap(const std::string& keyword, const std::string& more = "") {
    return find_json(keyword_project(), R"({"mode":"tagmap","name":)" + json(keyword).dump() + more + "}");
}

TEST(FindTagmap, CompactKeywordFindsNamesAndPaths) {
    // One hyphenated keyword has to reach both the snake-case path and the camel-case export name.
    const json answer = tagmap("user-profile");
    EXPECT_EQ(names(answer["files"], "path"), (std::vector<std::string>{"src/user_profile.ts"}));
    EXPECT_EQ(answer["files"]["matches"][0]["loc"], 2);
    const json& facts = answer["facts"]["matches"];
    const json definition = json::parse(R"({"file":"src/user_profile.ts","kind":"export","line":1,)"
                                        R"("name":"UserProfile","symbol_kind":"var"})");
    // Whole objects are compared, so an extra or missing member in the fact fails the search, and
    // the message then prints every fact.
    EXPECT_NE(std::find(facts.begin(), facts.end(), definition), facts.end()) << facts.dump(2);
    // The import's source names the file; its imported name has no alias.
    bool import_symbol = false;
    // Without the flag this loop would pass silently if no import fact were listed at all.
    for (const json& fact : facts) {
        if (fact["kind"] == "import-symbol") {
            import_symbol = true;
            EXPECT_EQ(fact["alias"], nullptr);
            EXPECT_EQ(fact["source"], "./user_profile");
        }
    }
    EXPECT_TRUE(import_symbol) << facts.dump(2);
    EXPECT_EQ(answer["mode"], "tagmap");
    EXPECT_EQ(answer["query"], "user-profile");
}

// Were the hyphens dropped as separators, the keyword would become empty, and an empty keyword
// lists everything. Only the string 'x--y' in dash.ts may match.
TEST(FindTagmap, TwoHyphensMatchOnlyTwoHyphens) {
    const json answer = tagmap("--");
    EXPECT_EQ(answer["files"]["count"], 0);
    for (const json& fact : answer["facts"]["matches"]) EXPECT_EQ(fact["file"], "src/dash.ts") << fact.dump();
    // Keeps the loop above from passing on an empty list.
    EXPECT_GT(answer["facts"]["count"], 0);
}

// The project has four files; the limit of 2 keeps the first two in path order.
TEST(FindTagmap, EmptyKeywordListsTheFirstFilesAndFacts) {
    const json answer = tagmap("", R"(,"limit":2)");
    EXPECT_EQ(names(answer["files"], "path"), (std::vector<std::string>{"package.json", "src/card.ts"}));
    EXPECT_EQ(answer["facts"]["count"], 2);
}

// One keyword and limit with the expected result: the facts are compared by content and order, the
// other sections only by their count.
struct LimitRow {
    std::string keyword;
    std::uint64_t limit;
    std::vector<std::string> facts;  // kind:name
    std::size_t files;
    std::size_t crowd;
    std::size_t dead;
};

class FindTagmapLimits : public ::testing::TestWithParam<LimitRow> {};

TEST_P(FindTagmapLimits, EverySectionStopsAtTheLimit) {
    const LimitRow& row = GetParam();
    const json answer = tagmap(row.keyword, R"(,"limit":)" + std::to_string(row.limit));
    std::vector<std::string> facts;
    for (const json& fact : answer["facts"]["matches"]) {
        // Facts without a name, such as imports, are labelled by their source instead.
        facts.push_back(fact["kind"].get<std::string>() + ":" + fact.value("name", fact.value("source", std::string())));
    }
    EXPECT_EQ(facts, row.facts);
    EXPECT_EQ(answer["facts"]["count"], row.facts.size());
    EXPECT_EQ(answer["files"]["count"], row.files);
    EXPECT_EQ(answer["crowd"]["count"], row.crowd);
    EXPECT_EQ(answer["crowd"]["members"].size(), row.crowd);
    EXPECT_EQ(answer["dead"]["count"], row.dead);
}

// The empty keyword with limit 0 keeps export:card because the first candidate matches.
// UserProfile with limit 0 lists no fact: the first candidate is card, which does not match, and
// the search goes no further although a later export would fit.
INSTANTIATE_TEST_SUITE_P(
    Rows, FindTagmapLimits,
    ::testing::Values(
        // The first file's exports come before its local symbols and before
        // later files.
        LimitRow{"", 2, {"export:card", "symbol-usage:UserProfile"}, 2, 2, 2},
        // Limit 0 still looks at the first candidate and keeps it when it
        // matches; nothing else is listed.
        LimitRow{"", 0, {"export:card"}, 0, 0, 0},
        LimitRow{"UserProfile", 0, {}, 0, 0, 0},
        LimitRow{"card", 1, {"export:card"}, 1, 1, 1}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// Makes a crowd member with fixed values, so that the expected JSON varies only in the file and
// the scores.
findings::CrowdMember member(const std::string& file, std::vector<std::pair<std::string, float>> scores = {}) {
    return {.file = file,
            .match_reason = findings::match_reason::NameMatch{"auth"},
            .importer_count = 2,
            .similarity_scores = std::move(scores),
            .is_test = false};
}

TEST(FindCrowd, CutsMembersNeverIssuesAndWritesWidenedScores) {
    findings::Crowd crowd;
    crowd.pattern = "auth";
    for (int i = 0; i < 7; ++i) crowd.members.push_back(member("src/auth" + std::to_string(i) + ".ts"));
    // 0.7F has no exact binary form, so widening it to double prints 0.699999988079071. JSON has
    // no NaN, so the second score must come out as null.
    crowd.members[0].similarity_scores = {{"src/auth1.ts", 0.7F}, {"src/auth2.ts", std::nanf("")}};
    crowd.score = 2.5F;
    crowd.issues = {findings::crowd_issue::NameCollision{{"a.ts", "b.ts"}},
                    findings::crowd_issue::Fragmentation{{"api"}}};
    // The limit arrives as the text "3" and must work like the number.
    const json answer = crowd_document(crowd, decoded<FindParams>(R"({"name":"Auth","limit":"3"})"), "P");
    // The total counts all seven members, before the cut to three.
    EXPECT_EQ(answer["total"], 7);
    EXPECT_EQ(answer["members"].size(), 3u);
    EXPECT_EQ(answer["members"][0],
              json::parse(R"({"file":"src/auth0.ts","importer_count":2,"is_test":false,)"
                          R"("reason":"NameMatch { matched: \"auth\" }",)"
                          R"("similarity_scores":[["src/auth1.ts",0.699999988079071],["src/auth2.ts",null]]})"));
    EXPECT_EQ(answer["issues"], json::parse(R"(["NameCollision { files: [\"a.ts\", \"b.ts\"] }",)"
                                            R"("Fragmentation { categories: [\"api\"] }"])"));
    EXPECT_EQ(answer["score"].dump(), "2.5");
    // The query keeps the caller's capital letter, while the pattern is the crowd's own lower-case
    // text.
    EXPECT_EQ(answer["query"], "Auth");
    EXPECT_EQ(answer["pattern"], "auth");

    // Infinity cannot be written in JSON either, so the score becomes null. Limit 0 empties the
    // members but leaves both issues in place.
    crowd.score = std::numeric_limits<float>::infinity();
    const json none = crowd_document(crowd, decoded<FindParams>(R"({"name":"auth","limit":0})"), "P");
    EXPECT_EQ(none["members"], json::array());
    EXPECT_EQ(none["score"], nullptr);
    EXPECT_EQ(none["issues"].size(), 2u);
}

TEST(FindCrowd, RunsOnTheSnapshot) {
    // Goes through the whole tool on scanned files, where the tests above build the crowd by hand.
    // card.ts is the only file expected.
    const json answer = find_json(keyword_project(), R"({"mode":"crowd","name":"card"})");
    EXPECT_EQ(answer["mode"], "crowd");
    EXPECT_EQ(answer["total"], 1);
    EXPECT_EQ(answer["members"][0]["file"], "src/card.ts");
    EXPECT_EQ(answer["members"][0]["reason"], "NameMatch { matched: \"card\" }");
}

}  // namespace
}  // namespace corv::mcp
