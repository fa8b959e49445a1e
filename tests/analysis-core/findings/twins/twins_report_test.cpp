// The twins answer as text and JSON against golden files, the block of one
// twin group and its tip, route twins, the suppression filters and the
// framework markers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "findings/twins/frontend_framework.h"
#include "findings/twins/route_twins.h"
#include "findings/twins/twin_suppressions.h"
#include "findings/twins/twins_report.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

using testing::read_golden;

TwinLocation at(std::string path, std::uint64_t imports, bool canonical = false, std::string kind = "function") {
    return TwinLocation{std::move(path), 4, std::move(kind), imports, canonical, std::nullopt};
}

TEST(TwinGroupBlock, TipOnlyWhenSomeButNotAllAreNeverImported) {
    // Import counts 3, 0 and 0 leave two of three locations unused, hence the "2 location(s)" in
    // the tip.
    ExactTwin twin{"Message", {at("src/a.ts", 3, true), at("src/b.ts", 0), at("src/c.ts", 0)}, std::nullopt,
                   TwinClassification::Duplicate};
    // The whole block is compared, including the blank line that closes it.
    EXPECT_EQ(print_twin_group(twin),
              "  Symbol: Message\n"
              "    Classification: Duplicate\n"
              "    Action: consolidate into single module\n"
              "    \u251c\u2500 src/a.ts:4 (function) - 3 imports CANONICAL\n"
              "    \u251c\u2500 src/b.ts:4 (function) - 0 imports\n"
              "    \u251c\u2500 src/c.ts:4 (function) - 0 imports\n"
              "    \u2514\u2500 [TIP] 2 location(s) have 0 imports - candidates for removal or consolidation\n"
              "\n");
    // Now all three counts are zero, and the tip must disappear: no location is left that the
    // others could give way to.
    twin.locations[0].import_count = 0;
    // The classification alone selects the action line, so the same locations now ask for a check
    // of the mirror.
    twin.classification = TwinClassification::Mirror;
    const std::string none_imported = print_twin_group(twin);
    EXPECT_EQ(none_imported.find("[TIP]"), std::string::npos);
    EXPECT_NE(none_imported.find("    Action: verify the mirror contract is current; do not consolidate\n"),
              std::string::npos);
}

TwinsReport full_report() {
    TwinsReport report;
    report.dead_parrots.dead_parrots = {DeadParrot{"unusedA", "function", "src/b.ts", 3, 0},
                                        DeadParrot{"unusedB", "const", "src/b.ts", 9, 0},
                                        DeadParrot{"Orphan", "class", "src/a.ts", 1, 0}};
    // The totals are set by hand and do not follow from the three entries above.
    report.dead_parrots.total_symbols = 40;
    report.dead_parrots.total_files = 12;
    // The three groups have import counts 2 and 0, 5 and 1, and 0 and 0. Some, none and all of
    // their locations are unused, so by the tip rule tested above only this first group qualifies.
    ExactTwin duplicate{"Message", {at("src/types.ts", 2, true, "type"), at("src-tauri/src/ipc/message.rs", 0, false, "type")},
                        0.8F, TwinClassification::Duplicate};
    // Only the first location gets this fingerprint, so the two locations of the group differ in
    // it.
    duplicate.locations[0].signature_fingerprint = "string|void";
    ExactTwin namesake{"Button", {at("src/ui/Button.tsx", 5, true), at("src/legacy/button.py", 1, false, "class")},
                       std::nullopt, TwinClassification::Namesake};
    ExactTwin same{"Total", {at("a.ts", 0, true), at("b.tsx", 0)}, 0.79F, TwinClassification::Duplicate};
    report.exact_twins = {duplicate, namesake, same};
    // The GET group stays within src/a.ts and has its closing flag false; the POST group spans two
    // files and has it true. Each group holds one location with a handler and one without.
    report.route_twins = {RouteTwinGroup{"express", "GET", "/users", {{"src/a.ts", "list", 3}, {"src/a.ts", std::nullopt, 9}}, false},
                          RouteTwinGroup{"express", "POST", "/users", {{"src/a.ts", std::nullopt, 4}, {"src/b.ts", "create", 2}}, true}};
    BarrelChaos chaos;
    // Only this list is filled; the other parts of the barrel findings stay empty in the golden
    // output.
    chaos.inconsistent_paths.push_back(InconsistentImport{"api", "./api", {{"~/api", 2}}});
    report.barrel_chaos = chaos;
    return report;
}

TEST(TwinsReport, TextMatchesGolden) { EXPECT_EQ(render_twins_text(full_report()), read_golden("twins.txt")); }

TEST(TwinsReport, JsonMatchesGolden) {
    // The JSON text comes without a final newline while the golden file ends in one, so it is
    // added here. The text form is compared as it is.
    EXPECT_EQ(render_twins_json(full_report()) + "\n", read_golden("twins.json"));
}

TEST(TwinsReport, EmptyAndDeadOnlyForms) {
    TwinsReport empty;
    EXPECT_EQ(render_twins_text(empty), "No dead parrots found - all exports are imported!\n");
    const nlohmann::json document = nlohmann::json::parse(render_twins_json(empty));
    // Barrel findings that were never set become JSON null, whereas twin lists without entries are
    // still arrays.
    EXPECT_TRUE(document["barrel_chaos"].is_null());
    EXPECT_EQ(document["exact_twins"], nlohmann::json::array());
    EXPECT_EQ(document["route_twins"], nlohmann::json::array());
    // Findings that are set but empty leave the text unchanged, but in JSON the null gives way to
    // an object with empty arrays.
    empty.barrel_chaos = BarrelChaos{};
    EXPECT_EQ(render_twins_text(empty), "No dead parrots found - all exports are imported!\n");
    EXPECT_EQ(nlohmann::json::parse(render_twins_json(empty))["barrel_chaos"]["missing_barrels"], nlohmann::json::array());
}

snapshot::FileAnalysis with_routes(std::string path, std::vector<snapshot::RouteInfo> routes) {
    snapshot::FileAnalysis file;
    file.path = std::move(path);
    file.routes = std::move(routes);
    return file;
}

TEST(RouteTwins, GroupByTrimmedKeyHighBeforeMedium) {
    // "get" with "/users " in a.ts and "GET" with "/users" in b.ts share one key once the method
    // is upper-cased and the path trimmed. The blank path and the PUT routes without a path form
    // no group, though PUT occurs in both files. The flask route stays alone because the framework
    // belongs to the key.
    const std::vector<snapshot::FileAnalysis> files = {
        with_routes("a.ts", {{"express", "get", "/users ", "list", 3}, {"express", "GET", "  ", std::nullopt, 4},
                             {"express", "POST", "/x", std::nullopt, 5}, {"express", "POST", "/x", std::nullopt, 6},
                             {"express", "PUT", std::nullopt, std::nullopt, 7}}),
        with_routes("b.ts", {{"express", "GET", "/users", std::nullopt, 1}, {"express", "PUT", std::nullopt, std::nullopt, 2},
                             {"flask", "GET", "/users", std::nullopt, 8}}),
    };
    const std::vector<RouteTwinGroup> groups = collect_route_twins(files);
    // Stops the test here on a wrong count, since the lines below index into the groups.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].method, "POST");
    // Both POST /x routes are in a.ts, which makes the group high; it comes first although a GET
    // route was read earlier.
    EXPECT_EQ(route_twin_severity(groups[0]), "high");
    EXPECT_EQ(groups[1].method, "GET");
    EXPECT_EQ(groups[1].path, "/users");
    // The GET pair is spread over a.ts and b.ts and rates medium.
    EXPECT_EQ(route_twin_severity(groups[1]), "medium");
    ASSERT_EQ(groups[1].locations.size(), 2u);
    EXPECT_EQ(groups[1].locations[0].handler, "list");
}

// Without a file the entry applies to its symbol in whichever file it is found.
Suppression suppression(SuppressionType type, std::string symbol, std::optional<std::string> file = std::nullopt) {
    return Suppression{type, std::move(symbol), std::move(file), std::nullopt, "2026-01-01"};
}

TEST(TwinSuppressions, DeadParrotsByKindNameAndFile) {
    const DeadParrot foo{"foo", "function", "a.ts", 1, 0};
    EXPECT_TRUE(passes_dead_suppressions({}, foo));
    EXPECT_FALSE(passes_dead_suppressions({suppression(SuppressionType::DeadExport, "foo")}, foo));
    EXPECT_FALSE(passes_dead_suppressions({suppression(SuppressionType::DeadParrot, "foo", "a.ts")}, foo));
    // The name matches but the entry is bound to b.ts, so the symbol in a.ts is still reported.
    EXPECT_TRUE(passes_dead_suppressions({suppression(SuppressionType::DeadExport, "foo", "b.ts")}, foo));
    // A matching name is not enough: entries of the Twins and Circular kinds leave dead parrots
    // alone.
    EXPECT_TRUE(passes_dead_suppressions({suppression(SuppressionType::Twins, "foo")}, foo));
    EXPECT_TRUE(passes_dead_suppressions({suppression(SuppressionType::Circular, "foo")}, foo));
}

TEST(TwinSuppressions, TwinGroupsOnlyByFileLessTwinsEntries) {
    EXPECT_TRUE(is_twin_group_suppressed({suppression(SuppressionType::Twins, "Message")}, "Message"));
    // The check receives only the symbol name and has no file to compare, so an entry bound to one
    // file does not hide the group.
    EXPECT_FALSE(is_twin_group_suppressed({suppression(SuppressionType::Twins, "Message", "src/types.ts")}, "Message"));
    EXPECT_FALSE(is_twin_group_suppressed({suppression(SuppressionType::DeadExport, "Message")}, "Message"));
}

TEST(FrontendFrameworks, FirstMarkerInOrderDecides) {
    testing::TempDir root;
    EXPECT_EQ(detect_frontend_framework(root.path()), std::nullopt);
    root.write("astro.config.mjs", "");
    EXPECT_EQ(detect_frontend_framework(root.path()), FrontendFramework::Astro);
    // The Astro marker is still there, so Next wins by its place in the marker order and not
    // because it is the only match. Both files are empty: their presence is enough.
    root.write("next.config.js", "");
    EXPECT_EQ(detect_frontend_framework(root.path()), FrontendFramework::Next);
    EXPECT_EQ(name_of(FrontendFramework::Next), "Next.js");
}

}  // namespace
}  // namespace corv::analyzer::findings
