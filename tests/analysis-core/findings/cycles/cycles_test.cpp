// Import cycle detection on hand-built edge lists: strict and lazy cycles,
// labels that take edges out, module keys that merge files, display paths,
// rotation and emission order, the cap of ten chains per component, and a
// chain long enough that a recursive search would exhaust the stack. The
// pruned cycle search is checked against a plain search on random dense
// graphs, and must finish quickly on graphs where a plain one never would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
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

// A crate root's `use crate::…` or a file importing its own barrel.
TEST(ImportCycles, SelfImportIsNoCycle) {
    const ImportCycles cycles = find_import_cycles({edge("src/a.ts", "src/a.ts"), edge("x.ts", "x.ts", "lazy_import")});
    EXPECT_TRUE(cycles.strict.empty());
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
    const ImportCycles cycles = find_import_cycles(edges);
    EXPECT_EQ(cycles.strict.size(), 10u);
    // All 84 elementary cycles are found and counted; ten are listed.
    EXPECT_EQ(cycles.strict_unlisted.size(), 74u);
    ASSERT_EQ(cycles.capped.size(), 1u);
    EXPECT_EQ(cycles.capped[0].listed, 10u);
    EXPECT_EQ(cycles.capped[0].found, 84u);
    EXPECT_FALSE(cycles.capped[0].search_capped);
}

// With a focus, every cycle through a focused file is found, in whichever
// group holds it, and no other.
TEST(ImportCycles, FocusKeepsTheCyclesThroughItsFiles) {
    // A hub importing twelve files that each import it back, and a ring apart.
    std::vector<GraphEdge> edges;
    for (int i = 1; i <= 12; ++i) {
        edges.push_back(edge("src/hub.ts", "src/m" + std::to_string(i) + ".ts"));
        edges.push_back(edge("src/m" + std::to_string(i) + ".ts", "src/hub.ts"));
    }
    for (const auto& [from, to] : {std::pair{"lib/x.ts", "lib/y.ts"}, {"lib/y.ts", "lib/z.ts"}, {"lib/z.ts", "lib/x.ts"}}) {
        edges.push_back(edge(from, to));
    }
    const EdgeEndNumbers numbered(edges);
    const CycleFocus twelfth{[](std::string_view path) { return path == "src/m12.ts"; }};
    EXPECT_EQ(find_import_cycles(edges, numbered, &twelfth).strict, Cycles({{"src/hub.ts", "src/m12.ts"}}));
    const CycleFocus lib{[](std::string_view path) { return path.starts_with("lib/"); }};
    EXPECT_EQ(find_import_cycles(edges, numbered, &lib).strict, Cycles({{"lib/x.ts", "lib/y.ts", "lib/z.ts"}}));
    const CycleFocus nowhere{[](std::string_view) { return false; }};
    EXPECT_TRUE(find_import_cycles(edges, numbered, &nowhere).strict.empty());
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

// The cycle search written as plainly as possible: recursive Tarjan, then
// per component a stack search over every simple path from each start.
// Node names are one letter plus ".ts", so names sort like their keys.
Cycles reference_cycles(const std::vector<GraphEdge>& edges) {
    std::map<std::string, std::vector<std::string>> successors;
    std::set<std::string> nodes;
    for (const GraphEdge& e : edges) {
        if (e.from == e.to) continue;  // no cycle
        successors[e.from].push_back(e.to);
        nodes.insert(e.from);
        nodes.insert(e.to);
    }
    std::map<std::string, int> index, lowlink;
    std::set<std::string> on_stack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> components;
    int counter = 0;
    std::function<void(const std::string&)> connect = [&](const std::string& v) {
        index[v] = lowlink[v] = counter++;
        stack.push_back(v);
        on_stack.insert(v);
        for (const std::string& w : successors[v]) {
            if (!index.contains(w)) {
                connect(w);
                lowlink[v] = std::min(lowlink[v], lowlink[w]);
            } else if (on_stack.contains(w)) {
                lowlink[v] = std::min(lowlink[v], index[w]);
            }
        }
        if (lowlink[v] != index[v]) return;
        std::vector<std::string> component;
        std::string popped;
        do {
            popped = stack.back();
            stack.pop_back();
            on_stack.erase(popped);
            component.push_back(popped);
        } while (popped != v);
        components.push_back(component);
    };
    for (const std::string& node : nodes) {
        if (!index.contains(node)) connect(node);
    }
    Cycles result;
    for (const std::vector<std::string>& component : components) {
        const std::set<std::string> members(component.begin(), component.end());
        if (component.size() == 1) continue;
        // Two-file cycles first, the smallest first; the search goes one past
        // the bound of a thousand, and ten are listed.
        Cycles found;
        for (const std::string& a : component) {
            for (const std::string& b : successors[a]) {
                const std::vector<std::string>& back = successors[b];
                if (a < b && members.contains(b) && std::find(back.begin(), back.end(), a) != back.end()) {
                    found.push_back({a, b});
                }
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        if (found.size() > 1001) found.resize(1001);
        std::set<Cycle> known(found.begin(), found.end());
        for (const std::string& start : component) {
            if (found.size() >= 1001) break;
            std::vector<std::pair<std::string, Cycle>> pending{{start, {start}}};
            while (!pending.empty()) {
                auto [node, path] = pending.back();
                pending.pop_back();
                if (found.size() >= 1001) break;
                for (const std::string& w : successors[node]) {
                    if (!members.contains(w)) continue;
                    if (w == start) {
                        Cycle chain = path;
                        std::rotate(chain.begin(), std::min_element(chain.begin(), chain.end()), chain.end());
                        if (known.insert(chain).second) found.push_back(chain);
                    } else if (std::find(path.begin(), path.end(), w) == path.end()) {
                        Cycle longer = path;
                        longer.push_back(w);
                        pending.emplace_back(w, longer);
                    }
                }
            }
        }
        std::stable_sort(found.begin(), found.end(), [](const Cycle& a, const Cycle& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        if (found.size() > 10) found.resize(10);
        result.insert(result.end(), found.begin(), found.end());
    }
    return result;
}

TEST(ImportCycles, PrunedSearchMatchesAPlainSearchOnRandomGraphs) {
    for (unsigned seed = 0; seed < 400; ++seed) {
        std::mt19937 random(seed);
        const int node_count = 2 + static_cast<int>(random() % 8);
        const double density = 0.2 + 0.7 * static_cast<double>(random() % 100) / 100.0;
        std::vector<GraphEdge> edges;
        for (int from = 0; from < node_count; ++from) {
            for (int to = 0; to < node_count; ++to) {
                const int copies = std::bernoulli_distribution(density)(random) ? 1 + static_cast<int>(random() % 2) : 0;
                if (from == to && random() % 4 != 0) continue;  // self-imports now and then
                for (int copy = 0; copy < copies; ++copy) {
                    edges.push_back(edge(std::string(1, static_cast<char>('a' + from)) + ".ts",
                                         std::string(1, static_cast<char>('a' + to)) + ".ts"));
                }
            }
        }
        std::shuffle(edges.begin(), edges.end(), random);
        EXPECT_EQ(find_cycles_in_graph(edges), reference_cycles(edges)) << "seed " << seed;
    }
}

std::string numbered(int i) { return "n" + std::to_string(i) + ".ts"; }

TEST(ImportCycles, DenseAndLargeGraphsStayFast) {
    struct Case {
        const char* name;
        std::vector<GraphEdge> edges;
    };
    std::vector<Case> cases;
    {
        Case complete{"complete digraph of 200 files", {}};
        for (int from = 0; from < 200; ++from) {
            for (int to = 0; to < 200; ++to) {
                if (from != to) complete.edges.push_back(edge(numbered(from), numbered(to)));
            }
        }
        cases.push_back(std::move(complete));
    }
    {
        // Right and down edges, and from every cell back to the row above's start.
        Case grid{"100x100 grid with back edges", {}};
        const auto cell = [](int row, int col) { return numbered(row * 100 + col); };
        for (int row = 0; row < 100; ++row) {
            for (int col = 0; col < 100; ++col) {
                if (col + 1 < 100) grid.edges.push_back(edge(cell(row, col), cell(row, col + 1)));
                if (row + 1 < 100) grid.edges.push_back(edge(cell(row, col), cell(row + 1, col)));
                if (row > 0 && col % 7 == 0) grid.edges.push_back(edge(cell(row, col), cell(row - 1, 0)));
            }
        }
        grid.edges.push_back(edge(cell(99, 99), cell(0, 0)));
        cases.push_back(std::move(grid));
    }
    {
        Case ring{"ring of 20000 files with chords", {}};
        constexpr int length = 20000;
        for (int i = 0; i < length; ++i) {
            ring.edges.push_back(edge(numbered(i), numbered((i + 1) % length)));
            if (i % 97 == 0) ring.edges.push_back(edge(numbered(i), numbered((i * 31 + 7) % length)));
        }
        cases.push_back(std::move(ring));
    }
    for (const Case& c : cases) {
        const Cycles strict = find_cycles_in_graph(c.edges);
        EXPECT_EQ(strict.size(), 10u) << c.name;
    }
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
