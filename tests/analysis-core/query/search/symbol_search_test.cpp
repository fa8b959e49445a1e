// The name search over records: the pattern and its fallback, the three hit
// kinds, parameter and cross-term rules, similarity boundaries, silencer
// lines, and the JSON keys of a result under the section filters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json/value_writer.h"
#include "query/search/cross_matches.h"
#include "query/search/search_render.h"
#include "query/search/silencers.h"
#include "query/search/similar_symbols.h"
#include "query/search/symbol_matches.h"
#include "query/search/symbol_search.h"
#include "snapshot/file_analysis.h"

namespace corv::query::search {
namespace {

using snapshot::FileAnalysis;

// Hand-made file records stand in for a real snapshot, so each search step can be tried without
// parsing source. The small builders fill just the members a test needs. The tests take the
// pattern and matcher first, then the separate collectors for symbols, similar names, silencers
// and cross matches, then search_symbols, which joins them, and at the end the JSON and text
// output. Several expectations depend on the order of results as well as their content, so
// reordering the records in a test can change its outcome.
snapshot::ExportSymbol export_of(std::string name, std::optional<std::uint64_t> line = 1,
                                 std::vector<snapshot::ParamInfo> params = {}) {
    snapshot::ExportSymbol symbol;
    symbol.name = std::move(name);
    symbol.kind = "function";
    symbol.line = line;
    symbol.params = std::move(params);
    return symbol;
}

snapshot::ParamInfo param(std::string name, std::optional<std::string> type = std::nullopt) {
    snapshot::ParamInfo info;
    info.name = std::move(name);
    info.type_annotation = std::move(type);
    return info;
}

FileAnalysis file_with(std::string path) {
    FileAnalysis file;
    file.path = std::move(path);
    return file;
}

// Whitespace splits the query, pieces under two bytes are dropped and the rest are joined with a
// bar. When no piece survives, as in "x y", the query is kept whole. One that already holds a bar
// is taken as a pattern and left alone, short pieces included.
TEST(SearchPattern, JoinsPiecesOfTwoBytesOrMore) {
    EXPECT_EQ(search_pattern("Props Options ViewModel"), "Props|Options|ViewModel");
    EXPECT_EQ(search_pattern("a useAuth"), "useAuth");
    EXPECT_EQ(search_pattern("x y"), "x y");
    EXPECT_EQ(search_pattern("a|b c"), "a|b c");
    EXPECT_EQ(search_pattern(""), "");
}

TEST(NameMatcher, FallsBackToSubstringWhenRe2RejectsThePattern) {
    // An unclosed group, a lookahead and a backreference: RE2 supports neither of the last two, so
    // all three patterns must switch to the substring search instead of failing.
    for (const char* pattern : {"foo(", "(?=foo)", "(a)\\1"}) {
        const NameMatcher matcher(pattern);
        EXPECT_TRUE(matcher.is_substring_fallback()) << pattern;
    }
    // Case is ignored both ways: "foo(" is found in FOO( as plain text, and useauth finds useAuth
    // as a valid pattern.
    EXPECT_TRUE(NameMatcher("foo(").matches("call FOO(1)"));
    EXPECT_TRUE(NameMatcher("useauth").matches("useAuth"));
    EXPECT_TRUE(NameMatcher(".*Config$").matches("AppConfig"));
    EXPECT_FALSE(NameMatcher(".*Config$").is_substring_fallback());
}

TEST(CollectSymbolMatches, ClassifiesLinesExportsImportsAndUses) {
    FileAnalysis file = file_with("src/a.ts");
    // The text of the line decides the kind. "fn make" is a definition with or without pub, while
    // "exported(make)" is a usage even though it begins with the letters of export.
    file.matches = {{1, "pub fn make()"}, {2, "fn make()"}, {3, "return make()"}, {4, "exported(make)"}};
    file.exports = {export_of("makeThing", std::nullopt)};
    snapshot::ImportEntry entry;
    entry.line = 7;
    entry.source = "./x";
    // The first entry matches through its alias, so the context shows both names. The second
    // matches through its own name, and its alias "other" is not shown.
    entry.symbols = {{"a", std::string("make"), false}, {"make", std::string("other"), true}};
    file.imports = {entry};
    file.symbol_usages = {{"make", 9, ""}};

    const SymbolMatches result = collect_symbol_matches("make", {file});
    ASSERT_EQ(result.files.size(), 1u);
    const std::vector<SymbolHit>& hits = result.files.front().matches;
    // The order is part of the check: matched lines first, then exports, imports and recorded
    // uses. The loop below compares by index.
    const std::vector<std::pair<std::string, SymbolHitKind>> expected = {
        {"pub fn make()", SymbolHitKind::definition},     {"fn make()", SymbolHitKind::definition},
        {"return make()", SymbolHitKind::usage},          {"exported(make)", SymbolHitKind::usage},
        {"export function makeThing", SymbolHitKind::definition},
        {"import a as make from ./x", SymbolHitKind::import}, {"import make from ./x", SymbolHitKind::import},
        {"use make", SymbolHitKind::usage}};
    ASSERT_EQ(hits.size(), expected.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].context, expected[i].first) << i;
        EXPECT_EQ(hits[i].kind, expected[i].second) << i;
        // The flag must agree with the kind for every hit, as the two are stored separately.
        EXPECT_EQ(hits[i].is_definition, expected[i].second == SymbolHitKind::definition) << i;
    }
    EXPECT_EQ(hits[4].line, 0u);  // an export without a line
    EXPECT_EQ(result.total_matches, 8u);
    EXPECT_TRUE(result.found);
    EXPECT_FALSE(collect_symbol_matches("zzz", {file}).found);
}

struct SimilarityCase {
    const char* query;
    const char* name;
    bool listed;
};

class SimilarityBoundary : public ::testing::TestWithParam<SimilarityCase> {};

TEST_P(SimilarityBoundary, ExportThresholdIsStrict) {
    // The path shares no letter with the queries and is much longer, so it cannot score well
    // itself; an entry in the list has to come from the export name.
    FileAnalysis file = file_with("zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz");
    file.exports = {export_of(GetParam().name)};
    const auto similar = find_similar_symbols(GetParam().query, {file});
    EXPECT_EQ(!similar.empty(), GetParam().listed);
}

// The score is one minus the edits divided by the longer length. From abcde to abxyz takes three
// edits of five, giving 0.4, which is not listed; abcyz takes two and gives 0.6. One missing
// letter in useAth still leaves 6/7.
INSTANTIATE_TEST_SUITE_P(Cases, SimilarityBoundary,
                         ::testing::Values(SimilarityCase{"useAth", "useAuth", true},
                                           SimilarityCase{"abcde", "abxyz", false},  // exactly 0.4
                                           SimilarityCase{"abcde", "abcyz", true}));

TEST(SimilarSymbols, ScoresAndOrder) {
    // Two empty names have a longest length of zero, so the score has to be settled without
    // dividing by it.
    EXPECT_DOUBLE_EQ(similarity_score("", ""), 1.0);
    EXPECT_DOUBLE_EQ(similarity_score("abcdefghij", "abcdefgxyz"), 0.7);
    EXPECT_GT(similarity_score("abcdefghij", "abcqrstuvw"), 0.3);  // 1 - 0.7 rounds above 0.3
    FileAnalysis file = file_with("src/zzzzzzzzzzzzzzzzzzzzzzzzzz.ts");
    // Ten names, three times over. The three handler1 entries score 1.0 and come together, and the
    // other 27 tie at 0.875.
    for (int i = 0; i < 30; ++i) file.exports.push_back(export_of("handler" + std::to_string(i % 10)));
    const auto similar = find_similar_symbols("handler1", {file});
    // Only equal neighbours collapse: one handler1 and 27 others make 28, which is then cut to 20.
    // Removing every duplicate would leave 10, and so would sorting ties by name, because equal
    // names would then meet. Ties therefore keep the order of the exports.
    ASSERT_EQ(similar.size(), 20u);
    EXPECT_EQ(similar[0].symbol, "handler1");  // its three equal neighbours collapse into one
    EXPECT_EQ(similar[1].symbol, "handler0");
    EXPECT_EQ(similar.front().file, "export in src/zzzzzzzzzzzzzzzzzzzzzzzzzz.ts");
}

struct SilencerCase {
    const char* line;
    const char* query;
    std::vector<std::pair<std::string, std::string>> expected;  // (type, lint)
};

class SilencerLines : public ::testing::TestWithParam<SilencerCase> {};

TEST_P(SilencerLines, RecognisesFamilies) {
    const SilencerCase& c = GetParam();
    const auto found = search_silencers(c.query, {{"f", std::string("x\n") + c.line + "\r\n"}});
    ASSERT_EQ(found.size(), c.expected.size()) << c.line;
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].suppression_type, c.expected[i].first);
        EXPECT_EQ(found[i].lint_name, c.expected[i].second);
        EXPECT_EQ(found[i].line, 2u);
    }
}

// Of the lints in one attribute, just those fitting the query are reported, so too_many leaves
// dead_code out. For TypeScript and Python the query may name another directive of the family:
// ts-ignore finds ts-expect-error, and type finds noqa. Lines holding @ts-ignore itself are
// expected to give nothing, as is an attribute inside a comment. An eslint-disable without a rule
// is recorded as "all".
INSTANTIATE_TEST_SUITE_P(
    Cases, SilencerLines,
    ::testing::Values(
        SilencerCase{"#[allow(clippy::too_many_arguments, dead_code)]", "dead_code", {{"rust_allow", "dead_code"}}},
        SilencerCase{"#[allow(clippy::too_many_arguments, dead_code)]", "too_many",
                     {{"rust_allow", "clippy::too_many_arguments"}}},
        SilencerCase{"#[allow(clippy::too_many_arguments, dead_code)]", "clippy",
                     {{"rust_allow", "clippy::too_many_arguments"}}},
        SilencerCase{"  #[deny(clippy::too_many_arguments)]", "too_many_arguments",
                     {{"rust_deny", "clippy::too_many_arguments"}}},
        SilencerCase{"  // #[allow(dead_code)]", "dead_code", {}},
        SilencerCase{"// @ts-ignore", "ts-ignore", {}},
        SilencerCase{"{/* @ts-expect-error */}", "ts-ignore", {{"ts_directive", "ts-expect-error"}}},
        SilencerCase{"/* @ts-ignore */", "ignore", {}},
        SilencerCase{"/* eslint-disable */", "eslint", {{"eslint_disable", "all"}}},
        SilencerCase{"/* eslint-disable-next-line no-console */", "eslint", {{"eslint_disable", "no-console"}}},
        SilencerCase{"x = 1  # noqa: E501", "type", {{"python_suppress", "noqa"}}},
        SilencerCase{"y = f()  # type:ignore", "noqa", {{"python_suppress", "type:ignore"}}}));

TEST(SilencerSearch, SkipsTextsThatAreNotUtf8) {
    // The attribute would match the query by itself; the one invalid byte after it rules out the
    // whole text.
    EXPECT_TRUE(search_silencers("dead", {{"f", "#[allow(dead_code)] \xff\n"}}).empty());
}

TEST(CrossMatches, CountsDistinctTermsAndOrdersByOccurrences) {
    FileAnalysis a = file_with("a.ts");
    a.exports = {export_of("useAuth")};
    snapshot::ImportEntry entry;
    entry.source = "./cache";
    entry.symbols = {{"Cache", std::nullopt, false}};
    a.imports = {entry};
    FileAnalysis b = file_with("b.ts");
    b.exports = {export_of("login", 3, {param("token", "AuthToken")})};
    FileAnalysis only_auth = file_with("c.ts");
    only_auth.exports = {export_of("authA"), export_of("authB")};

    // A file needs two different terms. c.ts fits auth twice, but that is still one term, and a.ts
    // has auth alone.
    const auto found = find_cross_matches("token|auth", {a, b, only_auth});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "b.ts");
    // One parameter gives three entries: token fits both its name and its type AuthToken, and auth
    // fits the type.
    ASSERT_EQ(found[0].matched_terms.size(), 3u);
    EXPECT_EQ(found[0].matched_terms[0].context, "login(token: AuthToken)");

    const auto both = find_cross_matches("auth|cache", {only_auth, a});
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].file, "a.ts");
    EXPECT_TRUE(find_cross_matches("auth", {a}).empty());
    // The empty piece between the bars is no term; if it were, it would fit everything.
    EXPECT_EQ(find_cross_matches("auth||cache", {a}).size(), 1u);
    // Terms are told apart by case although matching ignores it, so Auth and auth count as two and
    // useAuth alone satisfies both.
    EXPECT_EQ(find_cross_matches("Auth|auth", {a}).size(), 1u);
}

TEST(SymbolSearch, ParameterRulesForOneAndSeveralTerms) {
    FileAnalysis file = file_with("src/u.ts");
    file.exports = {export_of("getUser", 4, {param("userId", "string")}), export_of("load", 9, {param("userId", "string")})};
    const std::vector<std::pair<std::string, std::string>> texts;
    // With no texts and a root that is not there, the parameter hits can come from the records
    // alone.
    const std::vector<std::filesystem::path> roots{"/nonexistent-root"};
    const SearchSources sources{.texts = texts, .recorded_roots = roots};

    const auto two_terms = search_symbols("user id", {file}, sources);
    EXPECT_EQ(two_terms.query, "user|id");
    // The name userId holds both user and id, so two functions times two terms make four entries,
    // grouped by function.
    ASSERT_EQ(two_terms.param_matches.size(), 4u);  // each parameter once per term it holds
    EXPECT_EQ(two_terms.param_matches[0].function, "getUser");
    EXPECT_EQ(two_terms.param_matches[2].function, "load");

    // With a single term the parameter's type does not count, and the name userId does not contain
    // "string".
    EXPECT_TRUE(search_symbols("string", {file}, sources).param_matches.empty());
    EXPECT_EQ(search_symbols("string|number", {file}, sources).param_matches.size(), 0u);  // one term covered
    // Here both terms are covered, one by the type and one by the name, so the type counts as
    // well: two entries for each of the two functions.
    EXPECT_EQ(search_symbols("string|user", {file}, sources).param_matches.size(), 4u);
}

TEST(SearchResultJson, KeysUnderEachFilter) {
    const SymbolSearchResults empty;
    // The JSON object keeps its keys sorted, so the expected lists are alphabetical and say
    // nothing about the order in which keys were added.
    auto keys = [&](SectionFilters filters) {
        std::vector<std::string> out;
        const nlohmann::json object = search_result_to_json(empty, filters);
        for (const auto& [key, value] : object.items()) out.push_back(key);
        return out;
    };
    EXPECT_EQ(keys({}), (std::vector<std::string>{"cross_matches", "dead_status", "param_matches", "query",
                                                  "semantic_matches", "suppression_matches", "symbol_matches"}));
    // The symbol filter keeps the parameter matches as well as the symbols.
    EXPECT_EQ(keys({.symbol_only = true}), (std::vector<std::string>{"param_matches", "query", "symbol_matches"}));
    EXPECT_EQ(keys({.dead_only = true}), (std::vector<std::string>{"dead_status", "query"}));
    EXPECT_EQ(keys({.semantic_only = true}), (std::vector<std::string>{"query", "semantic_matches"}));
    EXPECT_EQ(render_search_result(empty, output::OutputFormat::Jsonl, {.symbol_only = true, .semantic_only = true}, false),
              "");

    SymbolSearchResults result;
    // A missing line is treated in two ways: a parameter match writes it as null, while a semantic
    // match leaves the key out. The score 1.0 must keep its decimal point.
    result.param_matches = {ParamMatch{.line = std::nullopt, .file = "f", .function = "g", .param_name = "p", .param_type = {}}};
    result.semantic_matches = {SemanticMatch{.line = std::nullopt, .symbol = "s", .file = "file path", .score = 1.0},
                               SemanticMatch{.line = 3, .symbol = "t", .file = "export in f", .score = 0.75}};
    const std::string text = json::value_to_text(search_result_to_json(result, {}), json::Style::compact);
    EXPECT_NE(text.find(R"({"file":"f","function":"g","line":null,"param_name":"p","param_type":null})"), std::string::npos);
    EXPECT_NE(text.find(R"({"file":"file path","score":1.0,"symbol":"s"})"), std::string::npos);
    EXPECT_NE(text.find(R"({"file":"export in f","line":3,"score":0.75,"symbol":"t"})"), std::string::npos);
}

TEST(SearchResultText, CrossLayoutAndCounts) {
    SymbolSearchResults result;
    result.query = "Props|Options";
    // Props is stored first, yet the text lists Options first, so the printed order of terms does
    // not follow the stored one.
    result.cross_matches = {CrossMatch{
        .file = "a.ts",
        .matched_terms = {CrossTermMatch{.term = "Props", .line = 1, .context = "c", .match_type = cross_match_type::Export{"type"}},
                          CrossTermMatch{.term = "Options",
                                         .line = 2,
                                         .context = "f(o: ?)",
                                         .match_type = cross_match_type::Parameter{"f", std::nullopt}}}}};
    result.dead_status.is_exported = true;
    const std::string text = render_search_result(result, output::OutputFormat::Human, {}, false);
    // Symbol and semantic headings are printed even with nothing under them, while the empty
    // parameter and suppression lists leave no trace.
    EXPECT_EQ(text,
              "Search results for: Props|Options\n\n"
              "=== Cross-Match Files (1) ===\n  Files containing 2+ different query terms:\n\n"
              "  a.ts (2 terms)\n    ├─ Options: 1 params\n    ├─ Props: 1 exports\n\n"
              "=== Symbol Matches (0 total, none in cross-match files) ===\n\n"
              "=== Semantic Matches (0) ===\n  No semantic matches found.\n\n"
              "=== Dead Code Status ===\n  OK: Symbol is used.\n\n");
    const std::string json = json::value_to_text(search_result_to_json(result, {}), json::Style::compact);
    // The kind of match becomes the single key around its own fields, and a parameter without a
    // type is written as null.
    EXPECT_NE(json.find(R"("match_type":{"Parameter":{"function":"f","param_type":null}})"), std::string::npos);
}

}  // namespace
}  // namespace corv::query::search
