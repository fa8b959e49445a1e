// The find tool's mode dispatch and its modes "symbols", "who-imports",
// "where-symbol" and "literal" on small scanned projects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp-server/src/tools/find_text_rules.h"
#include "tests/mcp-server/scanned_project.h"

namespace corv::mcp {
namespace {

using namespace corv::mcp::testing;
using nlohmann::json;

// Every entry must have the member as a string: the const subscript may not be used with an absent
// key, and the conversion throws on any other type.
std::vector<std::string> column(const json& entries, const std::string& member) {
    std::vector<std::string> values;
    for (const json& entry : entries) values.push_back(entry[member].get<std::string>());
    return values;
}

// Scanned once and shared, so it stays read-only. MyApp.tsx ends with the text App.tsx without
// being that file, web/src/App.tsx is a true path suffix match for src/App.tsx, and sup.ts holds
// the only suppression comment.
const ScannedProject& symbols_project() {
    static const ScannedProject project({
        {"package.json", "{\"name\": \"f\"}\n"},
        {"src/App.tsx", "export function App() { return 1; }\n"},
        {"web/src/App.tsx", "export function App() { return 2; }\n"},
        {"src/MyApp.tsx", "export function MyApp() { return 3; }\n"},
        {"src/user.ts", "export function loadUser(user: string, userId: number) { return 1; }\nexport const user = 2;\n"},
        {"src/profile.ts", "export const profile = 1;\n"},
        {"src/sup.ts", "const zz = 1; /* @ts-ignore */\n"},
    });
    return project;
}

TEST(FindDispatch, ModesAreLowerCasedAndUnknownOnesListTheSupported) {
    const ScannedProject& project = symbols_project();
    // Comparing the complete answers shows two things at once: capitals in the mode do not matter,
    // and a request without a mode means symbols.
    EXPECT_EQ(find_json(project, R"({"name":"App","mode":"SYMBOLS"})"), find_json(project, R"({"name":"App"})"));
    EXPECT_EQ(find_json(project, R"({"name":"App","mode":"Where-Symbol"})")["mode"], "where-symbol");
    const ToolAnswer unknown = find_answer(project.find_context(), decoded<FindParams>(R"({"name":"x","mode":"Search"})"));
    EXPECT_TRUE(unknown.is_error);
    // The error repeats the mode as the caller wrote it, not in lower case.
    EXPECT_EQ(unknown.text, R"({"error":"Unsupported find mode: Search","supported_modes":["symbols","who-imports",)"
                            R"("where-symbol","tagmap","crowd","literal"]})");
}

TEST(FindDispatch, CountsAndTheSlimAlias) {
    EXPECT_EQ(decoded<FindParams>(R"({"name":"x","limit":"5"})").limit, 5u);
    EXPECT_TRUE(decoded<FindParams>(R"({"name":"x","slim":true})").count_only);
    // Both spellings fill the same field, so giving both is a duplicate even though their values
    // differ, and the message names the field rather than the alias.
    auto both = decode_params<FindParams>(R"({"name":"x","slim":true,"count_only":false})");
    ASSERT_TRUE(std::holds_alternative<std::string>(both));
    EXPECT_EQ(std::get<std::string>(both), "duplicate field `count_only`");
}

// One request against symbols_project. `query` is the pattern echoed in the answer, which can
// differ from `name`; `symbol_files` has one entry per hit, so a file can repeat; `parameters` is
// the count of parameter hits.
struct SymbolsRow {
    std::string name;
    std::string arguments;  // members after "name"
    std::string query;
    std::vector<std::string> symbol_files;
    std::size_t parameters;
    bool suggestions;
};

const std::string user_ts = "src/user.ts";

class FindSymbols : public ::testing::TestWithParam<SymbolsRow> {};

TEST_P(FindSymbols, ListsHitsWithinTheLimitAndFilter) {
    const SymbolsRow& row = GetParam();
    // The name is escaped as JSON, but the row's arguments are pasted in raw and need their
    // leading comma.
    const json answer = find_json(symbols_project(), R"({"name":)" + json(row.name).dump() + row.arguments + "}");
    EXPECT_EQ(answer["query"], row.query);
    EXPECT_EQ(column(answer["symbol_matches"]["matches"], "file"), row.symbol_files);
    EXPECT_EQ(answer["symbol_matches"]["count"], row.symbol_files.size());
    EXPECT_EQ(answer["param_matches"]["count"], row.parameters);
    // Suggestions do not simply follow from an empty hit list: the rows with limit 0 and with a
    // blank file filter have no hits and still expect none.
    EXPECT_EQ(answer.contains("suggestions"), row.suggestions) << answer.dump(2);
    // Answers in this mode carry no mode member, unlike those of where-symbol.
    EXPECT_FALSE(answer.contains("mode"));
}

// Words separated by a space turn into alternatives, so "user profile" is searched as
// user|profile, but a name that already has a bar stays as it is. Symbols and parameters share the
// limit, symbols first: "user" has 3 symbol hits and 2 parameters, so limit 4 leaves 3 and 1. A
// blank file filter matches nothing instead of everything.
INSTANTIATE_TEST_SUITE_P(
    Rows, FindSymbols,
    ::testing::Values(
        SymbolsRow{"user profile", "", "user|profile", {"src/profile.ts", user_ts, user_ts, user_ts}, 0, false},
        SymbolsRow{"zq|xw vv", "", "zq|xw vv", {}, 0, true},
        SymbolsRow{"user", "", "user", {user_ts, user_ts, user_ts}, 2, false},
        SymbolsRow{"user", R"(,"limit":4)", "user", {user_ts, user_ts, user_ts}, 1, false},
        SymbolsRow{"user", R"(,"limit":0)", "user", {}, 0, false},
        SymbolsRow{"App", R"(,"file":"./src\\App.tsx")", "App", {"src/App.tsx", "web/src/App.tsx"}, 0, false},
        SymbolsRow{"App", R"(,"file":"  ")", "App", {}, 0, false},
        SymbolsRow{"ts-", "", "ts-", {}, 0, true}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

TEST(FindSymbols, EntriesCarryKindSymbolAndTheSideLists) {
    // Limit 0 empties the symbol hits, but the semantic matches are still listed.
    const json answer = find_json(symbols_project(), R"({"name":"user","limit":0})");
    EXPECT_EQ(answer["semantic_matches"]["count"], answer["semantic_matches"]["matches"].size());
    EXPECT_GT(answer["semantic_matches"]["count"], 0);
    // The context ends before the parameter list, and the symbol is given separately from it.
    const json first = find_json(symbols_project(), R"({"name":"loadUser"})")["symbol_matches"]["matches"][0];
    EXPECT_EQ(first, json::parse(R"({"context":"export function loadUser","file":"src/user.ts","kind":"definition",)"
                                 R"("line":1,"symbol":"loadUser"})"));
    // "ts-" has no symbol hit, yet it finds the directive in sup.ts through this separate list.
    const json silenced = find_json(symbols_project(), R"({"name":"ts-"})")["suppression_matches"];
    EXPECT_EQ(silenced, json::parse(R"({"count":1,"matches":[{"context":"const zz = 1; /* @ts-ignore */",)"
                                    R"("file":"src/sup.ts","line":1,"lint":"ts-ignore","type":"ts_directive"}]})"));
}

TEST(FindTextRules, FileFilterAndQueryToken) {
    // The filter is trimmed, its backslash becomes a slash and both leading "./" parts are
    // removed, which leaves src/App.tsx.
    EXPECT_TRUE(file_filter_matches("src/App.tsx", " ././src\\App.tsx "));
    EXPECT_TRUE(file_filter_matches("web/src/App.tsx", "src/App.tsx"));
    // A filter may match the end of a path only from a slash on, so App.tsx does not select
    // MyApp.tsx.
    EXPECT_FALSE(file_filter_matches("src/MyApp.tsx", "App.tsx"));
    EXPECT_FALSE(file_filter_matches("src/App.tsx", "  "));
    // "./" is reduced to nothing and, like blanks, selects no file.
    EXPECT_FALSE(file_filter_matches("src/App.tsx", "./"));
    EXPECT_EQ(last_identifier_token("export function parseConfig"), "parseConfig");
    // The parentheses after the name are not part of the token, and its capitals are kept.
    EXPECT_EQ(last_identifier_token("pub fn LoadUser()"), "LoadUser");
    // Every word here is a keyword, so no token is left to look up.
    EXPECT_EQ(last_identifier_token("pub async fn"), std::nullopt);
    // Case is ignored, but the identifier must be whole: in load_user_x the underscore carries on
    // the word, so load_user is not found.
    EXPECT_TRUE(contains_identifier("pub fn loaduser(x)", "LoadUser"));
    EXPECT_FALSE(contains_identifier("fn load_user_x()", "load_user"));
}

// Gives parseConfig two declarations in different files, adds one Rust function next to the
// TypeScript, and lets five files import hub.ts. These counts are the totals that the tests below
// expect.
const ScannedProject& declarations_project() {
    static const ScannedProject project({
        {"package.json", "{\"name\": \"f\"}\n"},
        {"src/config.ts", "export function parseConfig() { return 1; }\n"},
        {"src/other.ts", "export const parseConfig = 2;\n"},
        {"Cargo.toml", "[package]\nname = \"f\"\nversion = \"0.1.0\"\n"},
        {"src/lib.rs", "pub fn LoadUser() {}\n"},
        {"src/hub.ts", "export const hub = 1;\n"},
        {"src/u1.ts", "import { hub } from './hub';\n"},
        {"src/u2.ts", "import { hub } from './hub';\n"},
        {"src/u3.ts", "import { hub } from './hub';\n"},
        {"src/u4.ts", "import { hub } from './hub';\n"},
        {"src/u5.ts", "import { hub } from './hub';\n"},
    });
    return project;
}

TEST(FindWhoImports, ListsEverySiteWhateverTheLimit) {
    // The limit of 2 is accepted but cuts nothing: all five importers are listed, in path order.
    const json answer = find_json(declarations_project(), R"({"name":"src/hub.ts","mode":"who-imports","limit":2})");
    EXPECT_EQ(column(answer["results"], "file"),
              (std::vector<std::string>{"src/u1.ts", "src/u2.ts", "src/u3.ts", "src/u4.ts", "src/u5.ts"}));
    EXPECT_EQ(answer["total"], 5);
    EXPECT_EQ(answer["query"], "src/hub.ts");
}

// `files` lists the results after the limit, while `total` counts the matches before it, so the
// two can differ.
struct WhereRow {
    std::string arguments;
    std::vector<std::string> files;
    std::size_t total;
};

class FindWhereSymbol : public ::testing::TestWithParam<WhereRow> {};

TEST_P(FindWhereSymbol, LooksUpTheNameThenItsToken) {
    // The arguments are a complete request here, unlike the fragments in the symbols rows.
    const json answer = find_json(declarations_project(), GetParam().arguments);
    EXPECT_EQ(column(answer["results"], "file"), GetParam().files) << answer.dump(2);
    EXPECT_EQ(answer["total"], GetParam().total);
}

// Limit 1 shortens the list but leaves the total at 2, whereas the file filter also lowers the
// total to 1: filtering comes before counting, cutting after it. "pub fn" consists of keywords
// alone, so there is no token to fall back on and the answer is empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, FindWhereSymbol,
    ::testing::Values(
        WhereRow{R"({"name":"parseConfig","mode":"where-symbol"})", {"src/config.ts", "src/other.ts"}, 2},
        WhereRow{R"({"name":"parseConfig","mode":"where-symbol","limit":1})", {"src/config.ts"}, 2},
        WhereRow{R"({"name":"parseConfig","mode":"where-symbol","file":"other.ts"})", {"src/other.ts"}, 1},
        // The token of a declaration line is looked up as written; the
        // whole-identifier narrowing keeps both declarations.
        WhereRow{R"({"name":"export function parseConfig","mode":"where-symbol"})",
                 {"src/config.ts", "src/other.ts"}, 2},
        WhereRow{R"({"name":"pub fn LoadUser","mode":"where-symbol"})", {"src/lib.rs"}, 1},
        WhereRow{R"({"name":"pub fn","mode":"where-symbol"})", {}, 0}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// 60 lines with two hits each make 120 in many.ts, and one.ts adds one more, which gives the 121
// that the paging tests rely on.
std::vector<corv::testing::FixtureFile> literal_files() {
    std::string many;
    for (int i = 0; i < 60; ++i) many += "hit(); hit();\n";
    return {{"package.json", "{\"name\": \"f\"}\n"}, {"src/many.ts", many}, {"src/one.ts", "export const hit = 1;\n"}};
}

// The page object is compared as a whole, so a row without next_offset also demands that the
// answer leaves it out.
struct PageRow {
    std::string arguments;
    json page;
};

class FindLiteralPages : public ::testing::TestWithParam<PageRow> {};

TEST_P(FindLiteralPages, PagesNeverPointBack) {
    // The body runs once per row; the static project keeps the scan to a single run.
    static const ScannedProject project(literal_files());
    const json answer = find_json(project, R"({"name":"hit","mode":"literal")" + GetParam().arguments + "}");
    EXPECT_EQ(answer["literal_matches"]["page"], GetParam().page);
    EXPECT_EQ(answer["literal_matches"]["occurrences"].size(), GetParam().page["returned"]);
    // The totals do not depend on the page asked for, even when that page is empty.
    EXPECT_EQ(answer["total"], 121);
    EXPECT_EQ(answer["literal_matches"]["total"], 121);
    // The roll-up and the slim mark appear only on request.
    EXPECT_FALSE(answer["literal_matches"].contains("by_file"));
    EXPECT_FALSE(answer["literal_matches"].contains("slim"));
}

// From offset 100, 121 - 100 = 21 hits are left, fewer than the limit of 50, so nothing follows.
// Offset 500 lies past the end and is reported as 121. Limit and offset may also be given as text,
// as the last row does.
INSTANTIATE_TEST_SUITE_P(
    Rows, FindLiteralPages,
    ::testing::Values(
        PageRow{R"(,"limit":50,"offset":100)", json::parse(R"({"has_more":false,"limit":50,"offset":100,"returned":21})")},
        PageRow{R"(,"limit":50,"offset":0)",
                json::parse(R"({"has_more":true,"limit":50,"next_offset":50,"offset":0,"returned":50})")},
        PageRow{R"(,"limit":50,"offset":500)", json::parse(R"({"has_more":false,"limit":50,"offset":121,"returned":0})")},
        // A page of limit 0 cannot point further on: following it would loop.
        PageRow{R"(,"limit":0,"offset":0)", json::parse(R"({"has_more":false,"limit":0,"offset":0,"returned":0})")},
        PageRow{R"(,"limit":"0","offset":"7")", json::parse(R"({"has_more":false,"limit":0,"offset":7,"returned":0})")}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

TEST(FindLiteral, RollUpSlimFormAndTheTrimmedScan) {
    static const ScannedProject project(literal_files());
    // The slim form drops the occurrences but still reports the page: returned stays 50, the hits
    // the page covers, beside an empty list.
    const json slim = find_json(project, R"({"name":"hit","mode":"literal","group_by_file":true,"count_only":true})");
    EXPECT_EQ(slim["literal_matches"]["by_file"],
              json::parse(R"([{"count":120,"file":"src/many.ts"},{"count":1,"file":"src/one.ts"}])"));
    EXPECT_EQ(slim["literal_matches"]["slim"], true);
    EXPECT_EQ(slim["literal_matches"]["occurrences"], json::array());
    EXPECT_EQ(slim["literal_matches"]["page"]["returned"], 50);

    // No line contains the padded text with its two leading spaces, so the single hit shows that
    // the scan uses the trimmed word. Both query members still echo the text as it was sent.
    const json padded = find_json(project, R"({"name":"  hit ","mode":"literal","file":"one.ts"})");
    EXPECT_EQ(padded["query"], "  hit ");
    EXPECT_EQ(padded["literal_matches"]["query"], "  hit ");
    EXPECT_EQ(padded["file_filter"], "one.ts");
    EXPECT_EQ(padded["total"], 1);
    EXPECT_EQ(padded["project"], "P");
}

}  // namespace
}  // namespace corv::mcp

namespace corv::mcp {
namespace {

// A pattern of many one-letter terms matches every line: the answer keeps
// `limit` hits and says how many there were.
TEST(FindBound, APathologicalPatternIsCutToTheLimit) {
    std::string source;
    for (int i = 0; i < 300; ++i) source += "export const value" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    static const ScannedProject project({{"package.json", "{\"name\": \"f\"}\n"}, {"src/many.ts", source}});
    std::string pattern;
    // Joins 100 letters with bars, starting over after z: a|b|...|z|a and so on, ending in v
    // because 99 % 26 is 21.
    for (int i = 0; i < 100; ++i) pattern += std::string(i == 0 ? "" : "|") + static_cast<char>('a' + i % 26);
    const json answer = find_json(project, json{{"name", pattern}, {"limit", 40}}.dump());
    EXPECT_EQ(answer["truncated"], true);
    // Only a lower bound is checked: each of the 300 declarations must count at least once, and a
    // line can be hit in more than one way.
    EXPECT_GE(answer["total"].get<std::uint64_t>(), 300u);
    EXPECT_LE(answer["symbol_matches"]["count"].get<std::uint64_t>(), 40u);
    // Bounds the complete answer at 1 MiB, so the lists beside the symbol hits must not grow
    // without limit either.
    EXPECT_LT(answer.dump().size(), std::size_t{1} << 20);

    const json small = find_json(project, R"({"name":"value7 "})");
    // An answer that was not cut leaves the member out rather than setting it to false.
    EXPECT_FALSE(small.contains("truncated")) << small.dump();
}

}  // namespace
}  // namespace corv::mcp
