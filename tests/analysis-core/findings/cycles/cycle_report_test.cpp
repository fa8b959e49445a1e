// The `cycles` reports: the default layout grouped by compilability, the
// older layout grouped by kind, and the JSON documents, compared with
// golden files; plus the edge cases of chain summaries and long chains.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "findings/cycles/cycle_report.h"
#include "tests/support/golden.h"

namespace corv::analyzer::findings {
namespace {

using corv::testing::read_golden;

// Builds a record by hand, so the layouts are tested apart from the classifier. The flags and
// reasons keep their defaults; a test that needs reasons sets them afterwards.
CycleClassification record(std::vector<std::string> nodes, CyclePattern kind, Compilability compilability,
                           std::string pattern, std::string risk, std::optional<std::string> suggestion) {
    CycleClassification r;
    r.nodes = std::move(nodes);
    r.classification = kind;
    r.compilability = compilability;
    r.pattern = std::move(pattern);
    r.risk = std::move(risk);
    r.suggestion = std::move(suggestion);
    return r;
}

// Counts from 1, so numbered(7) ends with src/f7.ts and the last name shows the length.
std::vector<std::string> numbered(std::size_t n) {
    std::vector<std::string> paths;
    for (std::size_t i = 1; i <= n; ++i) paths.push_back("src/f" + std::to_string(i) + ".ts");
    return paths;
}

// One record of each shape the layouts distinguish.
std::vector<CycleClassification> sample_records() {
    // The order matters: tests pick records by index and cut the list to its first three, which
    // must stay two structural cycles and one diamond with no breaking one. The lengths 7 and 13
    // exercise long chains, and the backslashes exercise Windows paths.
    return {
        record({"src/a.ts", "src/b.ts"}, CyclePattern::HardBidirectional, Compilability::Structural,
               "Bidirectional reference", "low", "Review for tight coupling"),
        record({"src/x.rs", "src/x/y.rs"}, CyclePattern::ModuleSelfReference, Compilability::Structural,
               "Rust mod/use separation", "low", "Idiomatic Rust - no action needed"),
        record({"lib\\p.ts", "lib\\q.ts", "lib\\r.ts"}, CyclePattern::FanPattern, Compilability::DiamondDependency,
               "Shared utility module", "none", std::nullopt),
        record(numbered(7), CyclePattern::HardBidirectional, Compilability::Breaking,
               "Cross-module references (7 files)", "medium", "Consider facade pattern to reduce coupling"),
        record(numbered(13), CyclePattern::Unknown, Compilability::Breaking, "Unknown pattern", "medium",
               std::nullopt),
        record({"src/w.ts", "src/v.ts"}, CyclePattern::WildcardImport, Compilability::Structural,
               "Wildcard re-export", "low", "Consider explicit imports instead of *"),
    };
}

TEST(CycleReport, DefaultLayoutMatchesGolden) {
    EXPECT_EQ(render_cycles_report(sample_records(), false), read_golden("cycles_report.txt"));
}

TEST(CycleReport, OlderLayoutMatchesGolden) {
    EXPECT_EQ(render_cycle_chains(sample_records(), false), read_golden("cycles_legacy.txt"));
}

TEST(CycleReport, JsonDocumentMatchesGolden) {
    std::vector<CycleClassification> records = sample_records();
    // Keeps the two structural records and the diamond, so the golden JSON covers both a present
    // and an absent suggestion.
    records.resize(3);
    EXPECT_EQ(render_cycles_report(records, true), read_golden("cycles_report.json"));
}

TEST(CycleReport, EmptyInputs) {
    // Only the default layout adds the [OK] mark. In JSON an empty result is still a document with
    // its key and an empty array, and the key differs between the two layouts.
    EXPECT_EQ(render_cycles_report({}, false), "No circular imports detected. [OK]\n");
    EXPECT_EQ(render_cycle_chains({}, false), "No circular imports detected.\n");
    EXPECT_EQ(render_cycles_report({}, true), "{\n  \"classifiedCycles\": []\n}\n");
    EXPECT_EQ(render_cycle_chains({}, true), "{\n  \"circularImports\": []\n}\n");
}

TEST(CycleReport, WithoutBreakingCyclesTheSummaryReassures) {
    std::vector<CycleClassification> records = sample_records();
    records.resize(3);
    const std::string text = render_cycles_report(records, false);
    // An empty group keeps its heading, with a zero count and a (none) line, instead of
    // disappearing.
    EXPECT_NE(text.find("[HIGH] Bidirectional (0) - Direct mutual imports (high risk)\n   (none)\n\n"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("\nNo high-risk circular imports detected.\n"
                               "  Structural cycles are low-risk organizational patterns.\n"))
        << text;
    // A diamond alone is not structural, so the second sentence of the summary must be absent.
    const std::vector<CycleClassification> diamonds = {records[2]};
    EXPECT_TRUE(render_cycles_report(diamonds, false).ends_with("\nNo high-risk circular imports detected.\n"));
}

TEST(CycleReport, GroupEntriesSummariseChains) {
    const std::vector<CycleClassification> records = sample_records();
    // The group takes pointers into records, which must therefore outlive the call and not be
    // resized before it. Entries are numbered by their place in this list, so records[3] becomes
    // #2.
    const std::string group = render_cycle_group({&records[0], &records[3], &records[2]}, true);
    // Two files are joined by a double arrow, since each imports the other.
    EXPECT_NE(group.find("   #1 a.ts ↔ b.ts (2 files)\n"), std::string::npos) << group;
    // A chain of seven is shortened to its ends: 7 files less the first and last leave the 5 in
    // the middle.
    EXPECT_NE(group.find("   #2 f1.ts → ... (5 files) → f7.ts (7 files)\n"), std::string::npos) << group;
    // The heading reduces paths to file names, splitting at backslashes too, while the Chain line
    // keeps them whole. The note after the risk depends on the record: here it says that a diamond
    // is not a true cycle.
    EXPECT_NE(group.find("   #3 p.ts → q.ts → r.ts (3 files)\n      Pattern: Shared utility module\n"
                         "      Risk: none (not true cycle)\n      Chain: lib\\p.ts -> lib\\q.ts -> lib\\r.ts\n\n"),
              std::string::npos)
        << group;
    const CycleClassification single = record({"a.ts"}, CyclePattern::Unknown, Compilability::Structural,
                                              "Unknown pattern", "low", std::nullopt);
    // A single file gets no arrow, and the count keeps the plural form.
    EXPECT_EQ(render_cycle_group({&single}, false),
              "   #1 a.ts (1 files)\n      Pattern: Unknown pattern\n      Risk: low (needs review)\n"
              "      Chain: a.ts\n\n");
}

TEST(CycleReport, ExplainAddsTheReasonLines) {
    CycleClassification explained = record({"a.ts", "b.ts"}, CyclePattern::HardBidirectional,
                                           Compilability::Structural, "Bidirectional reference", "low", std::nullopt);
    // Each reason becomes its own Why line after the chain, in the order given here.
    explained.reasons = {"the two files import each other", "a plain import joins its files"};
    EXPECT_EQ(render_cycle_group({&explained}, true),
              "   #1 a.ts ↔ b.ts (2 files)\n      Pattern: Bidirectional reference\n"
              "      Risk: low (blocks decoupling)\n      Chain: a.ts -> b.ts\n"
              "      Why: the two files import each other\n      Why: a plain import joins its files\n\n");
    // Reasons stored in a record stay hidden unless the caller asks for them.
    EXPECT_EQ(render_cycle_group({&explained}, false).find("Why:"), std::string::npos);
    // The older layout writes the closing step back to a.ts, whereas the Chain line above stops at
    // b.ts.
    EXPECT_NE(render_cycle_chains({explained}, false, true).find("  b.ts -> a.ts\n  Why: the two files"),
              std::string::npos);
}

}  // namespace
}  // namespace corv::analyzer::findings
