// Quick wins: the order and caps of the six passes, the texts and links of
// each kind, cycle identity and shortening, and the Tauri project test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "artifacts/agent_report/quick_wins.h"

namespace corv::analyzer {
namespace {

using reports::CommandGap;
using reports::GapConfidence;
using reports::RankedDup;
using reports::ReportSection;

snapshot::FileAnalysis file_at(std::string path) {
    snapshot::FileAnalysis file;
    file.path = std::move(path);
    return file;
}

// A single path inside src-tauri is enough to make the project count as Tauri, which the missing
// and unregistered handler passes need.
const std::vector<snapshot::FileAnalysis> kTauriFiles = {file_at("src-tauri/src/main.rs")};

std::vector<CommandGap> gaps(const std::string& prefix, int count, std::optional<GapConfidence> confidence = {}) {
    std::vector<CommandGap> list;
    for (int i = 0; i < count; ++i) {
        list.push_back({.name = prefix + std::to_string(i),
                        .implementation_name = std::nullopt,
                        .locations = {{"src/api.ts", static_cast<std::uint64_t>(i + 1)}},
                        .confidence = confidence,
                        .string_literal_matches = {}});
    }
    return list;
}

// Neither a canonical line nor refactors are set, so such a group gets a location without a line,
// no link, and the default fix hint. A test that wants the other forms sets those fields itself.
RankedDup dup(std::string name, std::uint64_t score) {
    RankedDup group;
    group.name = std::move(name);
    group.score = score;
    group.files = {"a.ts", "b.ts", "c.ts"};
    group.canonical = "a.ts";
    return group;
}

// Packs priority, kind and target into one string, so a single comparison checks content and order
// and prints readable differences.
std::vector<std::string> kinds_and_priorities(const std::vector<QuickWin>& wins) {
    std::vector<std::string> out;
    for (const QuickWin& win : wins) out.push_back(std::to_string(win.priority) + ":" + win.kind + ":" + win.target);
    return out;
}

// Missing handlers are cut from 12 to 10 and unregistered ones from 8 to 5, which makes 15 wins.
// Priorities run on across the passes, so the first unregistered handler has 11 and the last 15.
TEST(QuickWins, TwelveMissingHandlersThenUnregisteredFromEleven) {
    ReportSection section;
    section.missing_handlers = gaps("missing", 12);
    section.unregistered_handlers = gaps("unregistered", 8);
    const std::vector<QuickWin> wins = build_quick_wins({section}, kTauriFiles);
    ASSERT_EQ(wins.size(), 15u);
    EXPECT_EQ(wins[9].kind, "missing_handler");
    EXPECT_EQ(wins[9].priority, 10);
    EXPECT_EQ(wins[10].kind, "unregistered_handler");
    EXPECT_EQ(wins[10].target, "unregistered0");
    EXPECT_EQ(wins[10].priority, 11);
    EXPECT_EQ(wins[14].priority, 15);
}

// Without a Tauri path or import, the missing and unregistered handlers yield nothing and also use
// up no priority, so the first unused handler gets 1.
TEST(QuickWins, WithoutTauriOnlyUnusedHandlersOfHighConfidence) {
    ReportSection section;
    section.missing_handlers = gaps("missing", 2);
    section.unregistered_handlers = gaps("unregistered", 2);
    section.unused_handlers = gaps("certain", 1, GapConfidence::Certain);
    // Twenty-five high-confidence gaps stand between one Certain and one Smell gap. The result
    // holds 20 entries beginning with high0, so the other two levels are filtered out and the cap
    // applies to what remains.
    for (CommandGap& gap : gaps("high", 25, GapConfidence::High)) section.unused_handlers.push_back(gap);
    section.unused_handlers.push_back(gaps("smell", 1, GapConfidence::Smell)[0]);
    const std::vector<QuickWin> wins = build_quick_wins({section}, {file_at("src/app.ts")});
    ASSERT_EQ(wins.size(), 20u);
    EXPECT_EQ(wins.front().priority, 1);
    EXPECT_EQ(wins.front().target, "high0");
    for (const QuickWin& win : wins) EXPECT_EQ(win.kind, "unused_handler");
}

TEST(QuickWins, HandlerTextsLocationAndLink) {
    ReportSection section;
    // The base ends in a slash, and the expected link has a single slash before open, so joining
    // must not double it.
    section.open_base = "http://127.0.0.1:9/";
    section.missing_handlers = gaps("save_doc", 1);
    CommandGap unlocated;
    // The second gap has no location and a name with a quote, a space and a shell substitution, to
    // test both the fallback texts and the quoting.
    unlocated.name = "it's $(x)";
    section.missing_handlers.push_back(unlocated);
    const std::vector<QuickWin> wins = build_quick_wins({section}, kTauriFiles);
    ASSERT_EQ(wins.size(), 2u);
    // The file path inside the link is percent-encoded, turning its slash into %2F, while the
    // location field shows the path as it is.
    const QuickWin expected{.priority = 1,
                            .kind = "missing_handler",
                            .action = "Add missing backend handler",
                            .target = "save_doc0",
                            .location = "src/api.ts:1",
                            .impact = "Fixes runtime error when frontend calls invoke()",
                            .why = "Frontend calls invoke() but no #[tauri::command] handler exists",
                            .fix_hint = "Add #[tauri::command] pub async fn save_doc0 (...) in src-tauri/src/commands/",
                            .complexity = "medium",
                            .trace_cmd = "corv trace save_doc0",
                            .open_url = "http://127.0.0.1:9/open?f=src%2Fapi.ts&l=1"};
    EXPECT_EQ(wins[0], expected);
    EXPECT_EQ(wins[1].location, "unknown");
    EXPECT_EQ(wins[1].open_url, std::nullopt);
    // A single quote cannot be escaped within single quotes in a shell. The quoted text is closed,
    // the quote is added inside double quotes, and the text is opened again; the substitution
    // stays plain text throughout.
    EXPECT_EQ(wins[1].trace_cmd, "corv trace 'it'\"'\"'s $(x)'");
}

TEST(QuickWins, DuplicatesAboveTenPerSectionCapsAndFixHints) {
    ReportSection first;
    // A score of 10 is just below what qualifies: the first win is first0 with 11, so the limit is
    // strictly above ten.
    first.ranked_dups.push_back(dup("exactlyTen", 10));
    for (int i = 0; i < 15; ++i) first.ranked_dups.push_back(dup("first" + std::to_string(i), 11));
    ReportSection second;
    for (int i = 0; i < 25; ++i) second.ranked_dups.push_back(dup("second" + std::to_string(i), 12));
    // Listed refactors replace the default fix hint and are joined with a comma in their given
    // order.
    second.ranked_dups[0].refactors = {"Move x to a.ts", "Drop b.ts"};
    // With a known line, the location becomes a.ts:4 and the win gets a link; the groups without
    // one have neither.
    second.ranked_dups[0].canonical_line = 4;
    // Copied after the changes above, so this section's first group also has the refactors and the
    // line. Renaming it lets the test see where the section's wins start.
    ReportSection third = second;
    third.ranked_dups[0].name = "third0";
    // Each of the first three sections contributes ten wins, at positions 0, 10 and 20. A fourth
    // full share would make 40, but the result stays at 30.
    const std::vector<QuickWin> wins = build_quick_wins({first, second, third, third}, {});
    ASSERT_EQ(wins.size(), 30u);
    EXPECT_EQ(wins[20].target, "third0");
    EXPECT_EQ(wins[0].target, "first0");
    EXPECT_EQ(wins[9].target, "first9");
    EXPECT_EQ(wins[10].target, "second0");
    // Duplicate groups are reported under the kind dead_export, so code that picks wins by kind
    // gets both sorts together.
    EXPECT_EQ(wins[0].kind, "dead_export");
    EXPECT_EQ(wins[0].fix_hint, "Consolidate first0 into canonical file a.ts");
    EXPECT_EQ(wins[0].location, "a.ts");
    EXPECT_EQ(wins[0].open_url, std::nullopt);
    EXPECT_EQ(wins[0].impact, "Duplicate export across 3 files - causes confusion and maintenance burden");
    EXPECT_EQ(wins[0].trace_cmd, "corv query where-symbol first0");
    EXPECT_EQ(wins[10].fix_hint, "Move x to a.ts, Drop b.ts");
    EXPECT_EQ(wins[10].location, "a.ts:4");
    EXPECT_EQ(wins[10].open_url, "corvane://open?f=a.ts&l=4");
}

// The members are the input; target and why are the two texts made from them, without the fixed
// sentence in front of why.
struct CycleCase {
    std::string name;
    std::vector<std::string> members;
    std::string target;
    std::string why;
};

class QuickWinCycles : public ::testing::TestWithParam<CycleCase> {};

// The target is for a short display and uses plain ASCII arrows, while the reason lists the whole
// cycle with the Unicode arrow. Location and link point at the first member and have no line, and
// no trace command is offered.
TEST_P(QuickWinCycles, TargetShortenedWhyInFull) {
    ReportSection section;
    section.circular_imports = {GetParam().members};
    const std::vector<QuickWin> wins = build_quick_wins({section}, {});
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0].target, GetParam().target);
    EXPECT_EQ(wins[0].why, "Dependency cycle detected: " + GetParam().why);
    EXPECT_EQ(wins[0].location, GetParam().members.front());
    EXPECT_EQ(wins[0].trace_cmd, std::nullopt);
    EXPECT_EQ(wins[0].open_url, "corvane://open?f=" + GetParam().members.front());
}

// Seven members are the longest cycle shown in full. With eight, the target keeps the first three
// and the last two around an ellipsis. Both texts close the ring by repeating the first member,
// except for a cycle of one, which stays a single name.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickWinCycles,
    ::testing::Values(CycleCase{"single_member", {"a"}, "a", "a"},
                      CycleCase{"seven_members_in_full",
                                {"a", "b", "c", "d", "e", "f", "g"},
                                "a -> b -> c -> d -> e -> f -> g -> a",
                                "a \u2192 b \u2192 c \u2192 d \u2192 e \u2192 f \u2192 g \u2192 a"},
                      CycleCase{"eight_members_shortened",
                                {"a", "b", "c", "d", "e", "f", "g", "h"},
                                "a -> b -> c -> ... -> g -> h -> a",
                                "a \u2192 b \u2192 c \u2192 d \u2192 e \u2192 f \u2192 g \u2192 h \u2192 a"}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return info.param.name; });

// The section's first five entries are looked at, including the empty one and {b, a}, which is the
// cycle {a, b} started elsewhere. Three wins remain, and {g, h} in sixth place is never reached.
// Passing the section twice gives the same three again with priorities 4 to 6, since repeats are
// tracked per section.
TEST(QuickWins, CycleRepeatsWithinSectionOnlyAndFirstFiveEntries) {
    ReportSection section;
    section.circular_imports = {{"a", "b"}, {}, {"b", "a"}, {"c", "d"}, {"e", "f"}, {"g", "h"}};
    const std::vector<QuickWin> wins = build_quick_wins({section, section}, {});
    EXPECT_EQ(kinds_and_priorities(wins),
              (std::vector<std::string>{"1:circular_import:a -> b -> a", "2:circular_import:c -> d -> c",
                                        "3:circular_import:e -> f -> e", "4:circular_import:a -> b -> a",
                                        "5:circular_import:c -> d -> c", "6:circular_import:e -> f -> e"}));
}

// Exports each type on its own line, starting at 1, and records it as the return type of the
// function make. That is the state in which a type flows through signatures; whether it is opaque
// then depends on what other files import.
snapshot::FileAnalysis exporting_file(std::string path, std::vector<std::string> types) {
    snapshot::FileAnalysis file = file_at(std::move(path));
    for (std::size_t i = 0; i < types.size(); ++i) {
        snapshot::ExportSymbol type;
        type.name = types[i];
        type.kind = "interface";
        type.line = i + 1;
        file.exports.push_back(type);
        file.signature_uses.push_back({.function = "make", .usage = snapshot::SignatureUsage::return_type,
                                       .type_name = types[i], .line = std::nullopt});
    }
    return file;
}

TEST(QuickWins, OpaqueTypesWithoutSectionsStartAtOneAndStopAtTen) {
    std::vector<std::string> types;
    for (int i = 0; i < 12; ++i) types.push_back("T" + std::to_string(i));
    // This file imports the function make but none of the types it returns, which is why all
    // twelve types count as opaque. Adding a type to the symbols would take it off the list.
    snapshot::FileAnalysis importer = file_at("src/b.ts");
    snapshot::ImportEntry import;
    import.source = "./a";
    import.resolved_path = "src/a.ts";
    import.symbols = {{.name = "make", .alias = std::nullopt, .is_default = false}};
    importer.imports.push_back(import);
    // No sections are passed, so this pass works from the file records alone and its numbering
    // starts at 1. Ten of the twelve types are kept, T0 to T9.
    const std::vector<QuickWin> wins = build_quick_wins({}, {exporting_file("src/a.ts", types), importer});
    ASSERT_EQ(wins.size(), 10u);
    EXPECT_EQ(wins[0].priority, 1);
    EXPECT_EQ(wins[0].kind, "opaque_passthrough");
    EXPECT_EQ(wins[0].location, "src/a.ts:1");
    EXPECT_EQ(wins[0].why, "'T0' is never imported directly but is used in signatures of make (return)");
    EXPECT_EQ(wins[0].impact,
              "Severity: medium. Type is only flowing through function signatures; callers cannot import it directly");
    EXPECT_EQ(wins[0].open_url, "corvane://open?f=src%2Fa.ts&l=1");
    EXPECT_EQ(wins[9].target, "T9");
}

// An empty import_source means the file has no import at all, so the path alone decides those
// cases.
struct TauriCase {
    std::string name;
    std::string path;
    std::string import_source;
    bool expected;
};

class TauriProject : public ::testing::TestWithParam<TauriCase> {};

TEST_P(TauriProject, ByPathOrImport) {
    snapshot::FileAnalysis file = file_at(GetParam().path);
    if (!GetParam().import_source.empty()) {
        snapshot::ImportEntry import;
        import.source = GetParam().import_source;
        file.imports.push_back(import);
    }
    EXPECT_EQ(is_tauri_project({file}), GetParam().expected);
}

// The folder has to match as a whole path part: src-tauri counts at the start or after a slash,
// but not as the end of mysrc-tauri. Likewise an import counts as the crate itself, a path below
// it or the API package, while a name that merely begins with tauri, such as the plugin crate,
// does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, TauriProject,
    ::testing::Values(TauriCase{"config", "app/tauri.conf.json", "", true},
                      TauriCase{"config5", "tauri.conf.json5", "", true},
                      TauriCase{"inside_src_tauri", "app/src-tauri/src/lib.rs", "", true},
                      TauriCase{"starts_with_src_tauri", "src-tauri/build.rs", "", true},
                      TauriCase{"letter_before_src_tauri", "mysrc-tauri/lib.rs", "", false},
                      TauriCase{"api_package", "src/a.ts", "@tauri-apps/api/core", true},
                      TauriCase{"crate", "src/main.rs", "tauri", true},
                      TauriCase{"crate_path", "src/main.rs", "tauri::Manager", true},
                      TauriCase{"plugin_crate", "src/main.rs", "tauri-plugin-store", false},
                      TauriCase{"plain", "src/a.ts", "react", false}),
    [](const ::testing::TestParamInfo<TauriCase>& info) { return info.param.name; });

TEST(QuickWins, EmptyFilesAreNoTauriProject) { EXPECT_FALSE(is_tauri_project({})); }

}  // namespace
}  // namespace corv::analyzer
