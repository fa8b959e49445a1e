// Cycle classification: the kind, compilability, risk and suggestion of the
// cycles the examples describe (two files importing each other as they load
// break; a closed ring of static imports is never a diamond), the fixture
// mark, the Rust module-child test, and the JSON form.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/json/value_writer.h"
#include "findings/cycles/cycle_classification.h"

namespace corv::analyzer::findings {
namespace {

using snapshot::GraphEdge;

// Edge i leaves files[i], and the modulo makes the last edge return to the first file. Tests
// relabel edges by that index: for a, b, c, edge 2 is c -> a. Extra edges must therefore be
// appended, not inserted. A single file would give a self-import.
std::vector<GraphEdge> ring(const std::vector<std::string>& files, const std::string& label = "import_ref") {
    std::vector<GraphEdge> edges;
    for (std::size_t i = 0; i < files.size(); ++i) edges.push_back({files[i], files[(i + 1) % files.size()], label});
    return edges;
}

// Names run from 'a' upwards, so n = 3 gives src/a.ts, src/b.ts and src/c.ts; n must stay at 26 or
// below for the names to remain letters.
std::vector<std::string> files_named(std::size_t n, const std::string& folder = "src/") {
    std::vector<std::string> files;
    // The cast is needed because 'a' + i is an integer type, which cannot be appended to a string.
    for (std::size_t i = 0; i < n; ++i) files.push_back(folder + static_cast<char>('a' + i) + ".ts");
    return files;
}

// Holds just the fields that expect_record compares; the flags and reasons are checked by the
// tests that care about them.
struct Expected {
    CyclePattern kind;
    Compilability compilability;
    std::string pattern;
    std::string risk;
    std::optional<std::string> suggestion;
};

// Uses EXPECT rather than ASSERT so that one run reports every field that differs. Failures point
// at these lines, not at the caller, which is why looping callers add a SCOPED_TRACE.
void expect_record(const CycleClassification& record, const Expected& expected) {
    EXPECT_EQ(record.classification, expected.kind);
    EXPECT_EQ(record.compilability, expected.compilability);
    EXPECT_EQ(record.pattern, expected.pattern);
    EXPECT_EQ(record.risk, expected.risk);
    EXPECT_EQ(record.suggestion, expected.suggestion);
}

TEST(CycleClassification, RustParentModuleAndChild) {
    const std::vector<std::string> files = {"src/x.rs", "src/x/y.rs"};
    // This is also a two-file ring with ordinary labels, so the parent-and-child test has to win
    // over the bidirectional one.
    expect_record(classify_cycle_pattern(files, ring(files)),
                  {CyclePattern::ModuleSelfReference, Compilability::Structural, "Rust mod/use separation", "low",
                   "Idiomatic Rust - no action needed"});
}

// Two files importing each other as they load break; a lazy, dynamic or
// type-only import on either side, or two modules of a Rust crate, leave a
// structural cycle.
TEST(CycleClassification, TwoFilesReferencingEachOther) {
    const std::vector<std::string> files = {"a.ts", "b.ts"};
    expect_record(classify_cycle_pattern(files, ring(files)),
                  {CyclePattern::HardBidirectional, Compilability::Breaking, "Bidirectional reference", "high",
                   "Review for tight coupling"});
    for (const std::string label : {"lazy_import", "dynamic_import", "type_import", "reexport_type", "implicit_symbol"}) {
        std::vector<GraphEdge> edges = ring(files);
        // Only b -> a is relabelled: one side that is not static is enough to lower the result
        // from breaking and high to structural and low, while kind, pattern and suggestion stay
        // the same.
        edges[1].label = label;
        SCOPED_TRACE(label);
        expect_record(classify_cycle_pattern(files, edges),
                      {CyclePattern::HardBidirectional, Compilability::Structural, "Bidirectional reference", "low",
                       "Review for tight coupling"});
    }
    // A second, static import the same way makes the ring static again.
    std::vector<GraphEdge> both = ring(files);
    both[1].label = "dynamic_import";
    // The edges b -> a are now one dynamic and one static. The static one decides, so a dynamic
    // duplicate must not hide it.
    both.push_back({"b.ts", "a.ts", "reexport"});
    EXPECT_EQ(classify_cycle_pattern(files, both).compilability, Compilability::Breaking);
    // The modules of one Rust crate compile together, whatever they name.
    const std::vector<std::string> crate = {"src/a.rs", "src/b.rs"};
    // Neither file is the other's parent module, so this result comes from the shared crate and
    // not from the module-child rule.
    EXPECT_EQ(classify_cycle_pattern(crate, ring(crate)).compilability, Compilability::Structural);
}

// A closed ring of static imports is a cycle however many of its files share
// a module; closed only through a dynamic import, the shared module is a
// diamond.
TEST(CycleClassification, AThreeFileRingIsACycle) {
    const auto files = files_named(3);
    // Three static imports in a ring are structural, unlike the two-file ring, which is breaking.
    expect_record(classify_cycle_pattern(files, ring(files)),
                  {CyclePattern::HardBidirectional, Compilability::Structural, "Cross-module references (3 files)",
                   "low", "Review for tight coupling"});
    std::vector<GraphEdge> shared = ring(files);
    // Now both a and b import c, which would make c a shared module, but a -> b -> c -> a is still
    // closed by static imports and takes precedence.
    shared.push_back({"src/a.ts", "src/c.ts", "import_ref"});
    expect_record(classify_cycle_pattern(files, shared),
                  {CyclePattern::HardBidirectional, Compilability::Structural, "Cross-module references (3 files)",
                   "low", "Review for tight coupling"});
    // The static edges left are a -> b, b -> c and a -> c, which close no ring, so the shared
    // module c decides. The dynamic edge still counts towards the degrees: it is the one import
    // that the reason below reports for c.
    shared[2].label = "dynamic_import";  // c -> a
    const CycleClassification fan = classify_cycle_pattern(files, shared);
    expect_record(fan, {CyclePattern::FanPattern, Compilability::DiamondDependency, "Shared utility module", "none",
                        std::nullopt});
    EXPECT_EQ(fan.reasons, (std::vector<std::string>{
                               "src/c.ts is imported 2 times inside the cycle (2 make a shared module) and imports 1",
                               "a shared module compiles as a diamond, not a cycle"}));
}

// Length alone raises the risk here: four files give low, six give medium and a different
// suggestion. Five is not pinned by this test.
TEST(CycleClassification, LargerRingsByLength) {
    const auto four = files_named(4);
    expect_record(classify_cycle_pattern(four, ring(four)),
                  {CyclePattern::HardBidirectional, Compilability::Structural, "Cross-module references (4 files)",
                   "low", "Review for tight coupling"});
    const auto six = files_named(6);
    expect_record(classify_cycle_pattern(six, ring(six)),
                  {CyclePattern::HardBidirectional, Compilability::Structural, "Cross-module references (6 files)",
                   "medium", "Consider facade pattern to reduce coupling"});
}

TEST(CycleClassification, DiamondShapeOnlyWhenTheRingIsNotStatic) {
    // Four files where b and d also import each other.
    const std::vector<std::string> files = files_named(4);
    std::vector<GraphEdge> edges = ring(files, "ref");
    // Together with the ring, b is now imported by a and d, and d by b and c, so two files are
    // shared.
    edges.push_back({"src/b.ts", "src/d.ts", "ref"});
    edges.push_back({"src/d.ts", "src/b.ts", "ref"});
    EXPECT_EQ(classify_cycle_pattern(files, edges).compilability, Compilability::Structural);
    edges[3].label = "dynamic_import";  // d -> a
    // b and d still import each other statically, yet the result is a fan: that pair does not turn
    // the four files back into a static ring.
    EXPECT_EQ(classify_cycle_pattern(files, edges).classification, CyclePattern::FanPattern);
    // Six files: c is imported twice (below the fan threshold of 3) and
    // imports once.
    const std::vector<std::string> six = files_named(6);
    std::vector<GraphEdge> shared = ring(six, "ref");
    shared.push_back({"src/a.ts", "src/c.ts", "ref"});
    EXPECT_EQ(classify_cycle_pattern(six, shared).compilability, Compilability::Structural);
    // No static import leads back to a any more. The two importers of c are too few for the fan
    // kind in a cycle of six, but they are enough for the diamond compilability, so the two fields
    // are decided by different tests and may disagree.
    shared[5].label = "dynamic_import";  // f -> a
    const CycleClassification record = classify_cycle_pattern(six, shared);
    EXPECT_EQ(record.classification, CyclePattern::HardBidirectional);
    EXPECT_EQ(record.compilability, Compilability::DiamondDependency);
    // The risk follows the diamond compilability here, not the kind or the length, which would
    // give medium for six files.
    EXPECT_EQ(record.risk, "none");
    // This closes a -> b -> c -> d -> e -> a with static imports while f -> a stays dynamic, and
    // the result returns to structural with the medium risk of a six-file cycle.
    shared.push_back({"src/e.ts", "src/a.ts", "import"});
    const CycleClassification structural = classify_cycle_pattern(six, shared);
    EXPECT_EQ(structural.compilability, Compilability::Structural);
    EXPECT_EQ(structural.risk, "medium");
}

TEST(CycleClassification, CfgGatedWinsOverWildcard) {
    const std::vector<std::string> files = {"a.rs", "b.rs"};
    // One edge of each sort, so both rules apply to the same two files and their order shows.
    std::vector<GraphEdge> edges = {{"a.rs", "b.rs", "use_cfg"}, {"b.rs", "a.rs", "wildcard_use"}};
    const CycleClassification record = classify_cycle_pattern(files, edges);
    expect_record(record, {CyclePattern::CfgGated, Compilability::Structural, "Conditional compilation (#[cfg])",
                           "low", std::nullopt});
    EXPECT_TRUE(record.is_cfg_gated);
    // The flag records that a wildcard edge exists even though the kind went to the cfg rule.
    EXPECT_TRUE(record.has_wildcard);
    edges[0].label = "conditional";
    EXPECT_EQ(classify_cycle_pattern(files, edges).classification, CyclePattern::CfgGated);
    // With the gate gone the wildcard on the other edge takes over, still ahead of the plain
    // two-file rule.
    edges[0].label = "use";
    const CycleClassification wildcard = classify_cycle_pattern(files, edges);
    expect_record(wildcard, {CyclePattern::WildcardImport, Compilability::Structural, "Wildcard re-export", "low",
                             "Consider explicit imports instead of *"});
}

TEST(CycleClassification, SelfImportIsUnknown) {
    expect_record(classify_cycle_pattern({"a.ts"}, {{"a.ts", "a.ts", "import"}}),
                  {CyclePattern::Unknown, Compilability::Structural, "Unknown pattern", "low", std::nullopt});
}

TEST(CycleClassification, FixtureWhenEveryFileIsTestCode) {
    const std::vector<std::string> tests = {"app/tests/a.ts", "app/tests/b.ts"};
    EXPECT_TRUE(classify_cycle_pattern(tests, ring(tests)).fixture);
    const std::vector<std::string> mixed = {"app/tests/a.ts", "app/src/b.ts"};
    EXPECT_FALSE(classify_cycle_pattern(mixed, ring(mixed)).fixture);
    // With no files, "every file is a test" would be vacuously true, so the empty case must be
    // excluded explicitly.
    EXPECT_FALSE(classify_cycle_pattern({}, {}).fixture);
}

TEST(CycleClassification, RustModuleChild) {
    // The parent comes first, and both src/x.rs and src/x/mod.rs own the folder src/x/.
    // Backslashes match slashes, and deeper files count too.
    EXPECT_TRUE(is_rust_mod_child("src/x.rs", "src/x/y.rs"));
    EXPECT_TRUE(is_rust_mod_child("src/x/mod.rs", "src/x/y.rs"));
    EXPECT_TRUE(is_rust_mod_child("src\\x.rs", "src/x/deep/z.rs"));
    // The match must end at a folder boundary: src/xy merely begins with the same letters as
    // src/x.
    EXPECT_FALSE(is_rust_mod_child("src/x.rs", "src/xy/z.rs"));
    EXPECT_FALSE(is_rust_mod_child("src/x/y.rs", "src/x.rs"));
    EXPECT_FALSE(is_rust_mod_child("src/x", "src/x"));
}

TEST(CycleClassification, FindClassifiedCyclesClassifiesStrictThenLazy) {
    // a and b close a cycle with static imports alone, while c and d need the lazy edge, so each
    // list receives one cycle.
    const ClassifiedCycles classified = find_classified_cycles(
        {{"a.ts", "b.ts", "import"}, {"b.ts", "a.ts", "import"}, {"c.ts", "d.ts", "import"},
         {"d.ts", "c.ts", "lazy_import"}});
    // ASSERT stops the test here on a wrong size, since indexing an empty list below would be
    // undefined behaviour.
    ASSERT_EQ(classified.strict.size(), 1u);
    ASSERT_EQ(classified.lazy.size(), 1u);
    EXPECT_EQ(classified.lazy[0].nodes, std::vector<std::string>({"c.ts", "d.ts"}));
    // The lazy edge is internal (any label counts), so degrees see both.
    EXPECT_EQ(classified.lazy[0].classification, CyclePattern::HardBidirectional);
}

TEST(CycleClassification, JsonFormIsSortedWithNullSuggestion) {
    const CycleClassification record = classify_cycle_pattern({"a.ts"}, {{"a.ts", "a.ts", "import"}});
    // Keys come in alphabetical order, and a missing suggestion is written as null instead of
    // being left out.
    EXPECT_EQ(json::value_to_text(serialize_cycle_classification(record), json::Style::compact),
              R"({"classification":"unknown","compilability":"structural","fixture":false,"has_wildcard":false,)"
              R"("is_cfg_gated":false,"nodes":["a.ts"],"pattern":"Unknown pattern","risk":"low","suggestion":null})");
}

}  // namespace
}  // namespace corv::analyzer::findings
