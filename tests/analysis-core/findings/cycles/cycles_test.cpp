// Import cycle detection on hand-built edge lists: strict and lazy cycles,
// labels that take edges out, module keys that merge files, display paths,
// rotation and emission order, the cap of ten chains per component, and a
// chain long enough that a recursive search would exhaust the stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/cycles/cycles.h"

namespace corv::analyzer::findings {
namespace {

using snapshot::GraphEdge;
using Cycles = std::vector<Cycle>;

GraphEdge edge(std::string from, std::string to, std::string label = "import") {
    return GraphEdge{std::move(from), std::move(to), std::move(label)};
}

TEST(ImportCycles, EmptyEdgeListGivesNothing) {
    const ImportCycles cycles = find_import_cycles({});
    EXPECT_TRUE(cycles.strict.empty());
    EXPECT_TRUE(cycles.lazy.empty());
}

TEST(ImportCycles, TwoFilesImportingEachOther) {
    const ImportCycles cycles = find_import_cycles({edge("b.ts", "a.ts"), edge("a.ts", "b.ts")});
    EXPECT_EQ(cycles.strict, Cycles({{"a.ts", "b.ts"}}));
    EXPECT_TRUE(cycles.lazy.empty());
}

TEST(ImportCycles, LazyImportMakesALazyCycleRotatedToTheSmallestKey) {
    const ImportCycles cycles = find_import_cycles({edge("b.ts", "a.ts", "lazy_import"), edge("a.ts", "b.ts")});
    EXPECT_TRUE(cycles.strict.empty());
    EXPECT_EQ(cycles.lazy, Cycles({{"a.ts", "b.ts"}}));
}

TEST(ImportCycles, LabelsThatTakeEdgesOut) {
    for (const char* label : {"type_import", "mod"}) {
        const ImportCycles cycles = find_import_cycles({edge("a.ts", "b.ts"), edge("b.ts", "a.ts", label)});
        EXPECT_TRUE(cycles.strict.empty()) << label;
        EXPECT_TRUE(cycles.lazy.empty()) << label;
    }
    // Labels are exact: these are ordinary imports.
    for (const char* label : {"Lazy_Import", "lazy", "TYPE_IMPORT"}) {
        const ImportCycles cycles = find_import_cycles({edge("a.ts", "b.ts"), edge("b.ts", "a.ts", label)});
        EXPECT_EQ(cycles.strict.size(), 1u) << label;
        EXPECT_TRUE(cycles.lazy.empty()) << label;
    }
}

TEST(ImportCycles, SelfImportIsAStrictCycleNeverLazy) {
    const ImportCycles cycles = find_import_cycles({edge("src/a.ts", "src/a.ts"), edge("x.ts", "x.ts", "lazy_import")});
    EXPECT_EQ(cycles.strict, Cycles({{"src/a.ts"}}));
    EXPECT_TRUE(cycles.lazy.empty());
}

TEST(ImportCycles, FilesOfOneModuleDoNotFormACycle) {
    EXPECT_TRUE(find_import_cycles({edge("src/a.ts", "src/a.js")}).strict.empty());
    EXPECT_TRUE(find_import_cycles({edge("src/a/index.ts", "src/a.ts")}).strict.empty());
}

TEST(ImportCycles, DisplayPathIsTheFirstPathSeenForAKey) {
    const Cycles strict =
        find_import_cycles({edge("src/a.js", "src/b.ts"), edge("src/b.ts", "src/a.ts"), edge("src/a.ts", "src/b.ts")})
            .strict;
    EXPECT_EQ(strict, Cycles({{"src/a.js", "src/b.ts"}}));
}

TEST(ImportCycles, TriangleFollowsImportDirectionAndDuplicatesCollapse) {
    const Cycles strict = find_import_cycles({edge("c.ts", "a.ts"), edge("b.ts", "c.ts"), edge("a.ts", "b.ts"),
                                              edge("a.ts", "b.ts")})
                              .strict;
    EXPECT_EQ(strict, Cycles({{"a.ts", "b.ts", "c.ts"}}));
}

TEST(ImportCycles, ChainsOfAComponentAreSortedByLengthThenKeys) {
    // a <-> b, b <-> c, and a -> c -> a: three short cycles and longer ones.
    const Cycles strict = find_import_cycles({edge("a.ts", "b.ts"), edge("b.ts", "a.ts"), edge("b.ts", "c.ts"),
                                              edge("c.ts", "b.ts"), edge("a.ts", "c.ts"), edge("c.ts", "a.ts")})
                              .strict;
    EXPECT_EQ(strict, Cycles({{"a.ts", "b.ts"},
                              {"a.ts", "c.ts"},
                              {"b.ts", "c.ts"},
                              {"a.ts", "b.ts", "c.ts"},
                              {"a.ts", "c.ts", "b.ts"}}));
}

TEST(ImportCycles, ComponentsComeInCompletionOrder) {
    // Tarjan from "a" completes the component {x, y} (reached through a)
    // before {a, b}.
    const Cycles strict = find_import_cycles({edge("a.ts", "b.ts"), edge("b.ts", "a.ts"), edge("a.ts", "x.ts"),
                                              edge("x.ts", "y.ts"), edge("y.ts", "x.ts")})
                              .strict;
    EXPECT_EQ(strict, Cycles({{"x.ts", "y.ts"}, {"a.ts", "b.ts"}}));
}

TEST(ImportCycles, AtMostTenChainsPerComponent) {
    // A complete graph on five files holds far more than ten cycles.
    std::vector<GraphEdge> edges;
    const std::vector<std::string> files = {"a.ts", "b.ts", "c.ts", "d.ts", "e.ts"};
    for (const std::string& from : files) {
        for (const std::string& to : files) {
            if (from != to) edges.push_back(edge(from, to));
        }
    }
    EXPECT_EQ(find_import_cycles(edges).strict.size(), 10u);
}

TEST(ImportCycles, LazyCycleOverTheFilesOfAStrictCycleIsNotLazy) {
    // Strict: a -> b -> c -> a. The lazy a -> c, c -> b and b -> a close
    // a -> c -> b -> a, another order over the same three files, besides
    // three two-file lazy cycles.
    const ImportCycles cycles = find_import_cycles(
        {edge("a.ts", "b.ts"), edge("b.ts", "c.ts"), edge("c.ts", "a.ts"), edge("a.ts", "c.ts", "lazy_import"),
         edge("c.ts", "b.ts", "lazy_import"), edge("b.ts", "a.ts", "lazy_import")});
    EXPECT_EQ(cycles.strict, Cycles({{"a.ts", "b.ts", "c.ts"}}));
    EXPECT_EQ(cycles.lazy, Cycles({{"a.ts", "b.ts"}, {"a.ts", "c.ts"}, {"b.ts", "c.ts"}}));
}

TEST(ImportCycles, LongChainDoesNotExhaustTheStack) {
    std::vector<GraphEdge> edges;
    constexpr int length = 200000;
    for (int i = 0; i < length; ++i) {
        edges.push_back(edge("m" + std::to_string(i) + ".ts", "m" + std::to_string((i + 1) % length) + ".ts"));
    }
    const Cycles strict = find_cycles_in_graph(edges);
    ASSERT_EQ(strict.size(), 1u);
    EXPECT_EQ(strict[0].size(), static_cast<std::size_t>(length));
    EXPECT_EQ(strict[0][0], "m0.ts");
}

TEST(CycleSetKey, SortsAndJoins) {
    EXPECT_EQ(cycle_set_key({"b.ts", "a.ts", "c.ts"}), "a.ts|b.ts|c.ts");
    EXPECT_EQ(cycle_set_key({}), "");
}

TEST(EdgeFilters, StrictAndRuntimeKeepOrder) {
    const std::vector<GraphEdge> edges = {edge("a", "b", "mod"), edge("a", "c", "lazy_import"),
                                          edge("a", "d", "type_import"), edge("a", "e")};
    EXPECT_EQ(strict_import_edges(edges), std::vector<GraphEdge>({edge("a", "e")}));
    EXPECT_EQ(runtime_import_edges(edges), std::vector<GraphEdge>({edge("a", "c", "lazy_import"), edge("a", "e")}));
}

}  // namespace
}  // namespace corv::analyzer::findings
