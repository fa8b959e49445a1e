// The insight rules: shared stems across languages, huge files, and the
// three count thresholds, each at most once and in rule order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "artifacts/agent_report/ai_insights.h"

namespace corv::analyzer {
namespace {

struct FileSpec {
    std::string path;
    // Set by hand and not derived from the path. Not every language takes part in pairing:
    // `a/user.go` beside `b/user.ts` gives no insight.
    std::string language;
    // The default stays far below the limit for huge files. That limit is exclusive: 2000 lines do
    // not count, 2001 do.
    std::uint64_t loc = 10;
    // Cases set this and the next flag by position, after the line count. A test file takes no
    // part in stem pairing but still counts as huge, as the 2001-line `a/user.ts` shows.
    bool is_test = false;
    bool is_generated = false;
};

struct InsightCase {
    std::string name{};
    std::vector<FileSpec> files{};
    // Cases that leave a count out keep it at 0, which triggers nothing. The limit here is
    // exclusive: 10 groups are silent, 11 give an insight.
    std::uint64_t duplicate_groups = 0;
    // Likewise exclusive: 20 cascades are silent, 21 give an insight.
    std::uint64_t cascades = 0;
    // The count alone is not enough: 3 missing handlers beside only `src/a.ts` give nothing, while
    // 2 beside `src-tauri/src/user.rs` give the high insight.
    std::uint64_t missing = 0;
    std::vector<std::string> expected{};  // "severity|title|message"
};

// Only these five fields are filled; everything else in a record keeps its default, so the rules
// under test must not need more.
std::vector<snapshot::FileAnalysis> records(const std::vector<FileSpec>& specs) {
    std::vector<snapshot::FileAnalysis> files;
    for (const FileSpec& spec : specs) {
        snapshot::FileAnalysis file;
        file.path = spec.path;
        file.language = spec.language;
        file.loc = spec.loc;
        file.is_test = spec.is_test;
        file.is_generated = spec.is_generated;
        files.push_back(std::move(file));
    }
    return files;
}

// Holds the fixed wording once, so a change to the message is made here and not in each case. The
// examples are passed ready-made, in the form `'user' (ts/rs)`.
std::string pairs_message(const std::string& count, const std::string& examples) {
    return "info|Potential cross-language binding pairs|Found " + count + " file stem(s) shared across languages: " +
           examples +
           ". These may be binding pairs (e.g., Python/Rust FFI or TS/Rust Tauri commands). Check if they should share "
           "types/interfaces.";
}

class AiInsights : public ::testing::TestWithParam<InsightCase> {};

TEST_P(AiInsights, RulesFireInOrder) {
    const InsightCase& c = GetParam();
    std::vector<std::string> actual;
    for (const reports::AiInsight& insight :
         build_ai_insights(records(c.files), c.duplicate_groups, c.cascades, c.missing)) {
        // Joining the three fields lets a case state an insight as one string and makes a mismatch
        // readable.
        actual.push_back(insight.severity + "|" + insight.title + "|" + insight.message);
    }
    // Compares the whole list, so an extra, missing or reordered insight fails; an empty
    // expectation means that no rule may fire.
    EXPECT_EQ(actual, c.expected);
}

// The stems run from g down to a, while the expected message lists a to e, so input order cannot
// pass for sorting. All seven are counted, but f and g are left out of the examples. Stem e is the
// only js/py pair.
const std::vector<FileSpec> kSevenStems = {
    {"a/g.ts", "ts"}, {"b/g.py", "py"}, {"a/f.ts", "ts"}, {"b/f.rs", "rs"}, {"a/e.js", "js"}, {"b/e.py", "py"},
    {"a/d.ts", "ts"}, {"b/d.rs", "rs"}, {"a/c.ts", "ts"}, {"b/c.rs", "rs"}, {"a/b.ts", "ts"}, {"b/b.rs", "rs"},
    {"a/a.ts", "ts"}, {"b/a.rs", "rs"}};

// A stem needs two different languages, yet the message lists one per file: two ts files and one
// rs file give `ts/ts/rs`, while two ts files alone give nothing. Stems are compared in lower
// case, so `Api.ts` pairs with `api.py`, and `index` is ignored as too general. The example of a
// huge file is the first in input order, not the largest: `b.ts` with 2001 lines is named before
// `c.ts` with 5000.
INSTANTIATE_TEST_SUITE_P(
    Cases, AiInsights,
    ::testing::Values(
        InsightCase{.name = "nothing", .files = {}, .expected = {}},
        InsightCase{.name = "ts_rs_pair",
                    .files = {{"src/user.ts", "ts"}, {"src-tauri/src/user.rs", "rs"}},
                    .expected = {pairs_message("1", "'user' (ts/rs)")}},
        InsightCase{.name = "generic_stem", .files = {{"a/index.ts", "ts"}, {"b/index.py", "py"}}, .expected = {}},
        InsightCase{.name = "stems_lowered",
                    .files = {{"Api.ts", "ts"}, {"api.py", "py"}},
                    .expected = {pairs_message("1", "'api' (ts/py)")}},
        InsightCase{.name = "one_language_repeated",
                    .files = {{"a/user.ts", "ts"}, {"b/user.ts", "ts"}, {"c/user.rs", "rs"}},
                    .expected = {pairs_message("1", "'user' (ts/ts/rs)")}},
        InsightCase{.name = "one_language_only", .files = {{"a/user.ts", "ts"}, {"b/user.ts", "ts"}}, .expected = {}},
        InsightCase{.name = "other_languages_take_no_part",
                    .files = {{"a/user.go", "go"}, {"b/user.ts", "ts"}},
                    .expected = {}},
        InsightCase{.name = "test_and_generated_files_only_count_as_huge",
                    .files = {{"a/user.ts", "ts", 2001, true}, {"b/user.rs", "rs", 10, false, true}},
                    .expected = {"medium|Huge files detected|Found 1 files with > 2000 LOC (e.g. a/user.ts). "
                                 "Consider splitting them."}},
        InsightCase{.name = "seven_stems_list_five",
                    .files = kSevenStems,
                    .expected = {pairs_message("7", "'a' (ts/rs), 'b' (ts/rs), 'c' (ts/rs), 'd' (ts/rs), 'e' (js/py)")}},
        InsightCase{.name = "exactly_2000_lines_is_not_huge",
                    .files = {{"a.ts", "ts", 2000}, {"b.ts", "ts", 2001}, {"c.ts", "ts", 5000}},
                    .expected = {"medium|Huge files detected|Found 2 files with > 2000 LOC (e.g. b.ts). Consider "
                                 "splitting them."}},
        InsightCase{.name = "thresholds_not_reached", .duplicate_groups = 10, .cascades = 20, .expected = {}},
        InsightCase{.name = "missing_handlers_without_tauri", .files = {{"src/a.ts", "ts"}}, .missing = 3, .expected = {}},
        InsightCase{
            .name = "all_five_in_order",
            .files = {{"src/user.ts", "ts", 3000}, {"src-tauri/src/user.rs", "rs"}},
            .duplicate_groups = 11,
            .cascades = 21,
            .missing = 2,
            .expected = {pairs_message("1", "'user' (ts/rs)"),
                         "medium|Huge files detected|Found 1 files with > 2000 LOC (e.g. src/user.ts). Consider "
                         "splitting them.",
                         "medium|High number of duplicate exports|Found 11 duplicate export groups. Consider refactoring.",
                         "low|Many re-export chains|Found 21 re-export cascades. This might affect tree-shaking/bundling.",
                         "high|Missing Tauri Handlers|Frontend calls 2 commands that are missing in Backend."}}),
    [](const ::testing::TestParamInfo<InsightCase>& info) { return info.param.name; });

}  // namespace
}  // namespace corv::analyzer
