// A report section at the size of a 20,000-file repository: the tree of
// every file (ten per folder), an import graph cut to 8,000 nodes and 12,000
// edges, and crowds, twins and dead exports, for the report benchmarks; and
// the peak memory they report.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reports/model/report_section.h"

namespace corv::bench::report_corpus {

using namespace corv::reports;

// These sizes fix the layout: 20,000 files at ten per folder make 2,000 folders, and at 100
// folders per area 20 areas. The graph uses the first 8,000 of the same files, so its node ids are
// also paths in the tree.
inline constexpr int kFileCount = 20000;
inline constexpr int kFilesPerFolder = 10;
inline constexpr int kGraphNodes = 8000;
inline constexpr int kGraphEdges = 12000;

// The digits of the folder number become the levels: 1234 gives src/area12/mod3/part4.
inline std::string folder_path(int folder) {
    return "src/area" + std::to_string(folder / 100) + "/mod" + std::to_string(folder / 10 % 10) + "/part" +
           std::to_string(folder % 10);
}

// File 12345 falls in folder 1234, so its path is src/area12/mod3/part4/file12345.ts.
inline std::string file_path(int index) {
    return folder_path(index / kFilesPerFolder) + "/file" + std::to_string(index) + ".ts";
}

// src -> areaN -> modN -> partN -> files, each level's loc the sum below.
inline std::vector<TreeNode> file_tree() {
    TreeNode src{"src", 0, {}};
    for (int index = 0; index < kFileCount; ++index) {
        const int folder = index / kFilesPerFolder;
        const std::string area = "src/area" + std::to_string(folder / 100);
        const std::string mod = area + "/mod" + std::to_string(folder / 10 % 10);
        const std::string part = folder_path(folder);
        // Comparing with the last child alone is enough because indexes ascend and the files of a
        // folder are consecutive. Visiting them in another order would create the same folder
        // twice.
        if (src.children.empty() || src.children.back().path != area) src.children.push_back({area, 0, {}});
        // Taken after the push_back above, which may move the children and leave an earlier
        // reference dangling.
        TreeNode& area_node = src.children.back();
        if (area_node.children.empty() || area_node.children.back().path != mod) area_node.children.push_back({mod, 0, {}});
        TreeNode& mod_node = area_node.children.back();
        if (mod_node.children.empty() || mod_node.children.back().path != part) mod_node.children.push_back({part, 0, {}});
        // Runs from 40 to 239 and repeats every 200 files, so `src` ends at 100 * 27,900 =
        // 2,790,000.
        const std::uint64_t loc = 40 + static_cast<std::uint64_t>(index % 200);
        mod_node.children.back().children.push_back({file_path(index), loc, {}});
        // Each file is added to all four levels above it as it is placed, so the sums hold without
        // a second pass.
        mod_node.children.back().loc += loc;
        mod_node.loc += loc;
        area_node.loc += loc;
        src.loc += loc;
    }
    return {std::move(src)};
}

inline GraphData import_graph() {
    // The fixed seed gives the same edges in every run of a build, which keeps timings and page
    // bytes comparable.
    std::mt19937 random(8000);
    GraphData graph;
    for (int index = 0; index < kGraphNodes; ++index) {
        const std::string id = file_path(index);
        // Nodes are laid out on a grid 97 wide: index 100 lands in column 3 of row 1, at about
        // (41.1, 21.3).
        graph.nodes.push_back(GraphNode{id, id.substr(id.rfind('/') + 1), 40, static_cast<float>(index % 97) * 13.7F,
                                        static_cast<float>(index / 97) * 21.3F, 1, 3, false});
    }
    for (int edge = 0; edge < kGraphEdges; ++edge) {
        // `from` starts at 1 so that the range for `to`, 0 to from - 1, is never empty. Edges
        // always point to a lower index, so there are no self-imports and no cycles, though a pair
        // may repeat.
        const int from = std::uniform_int_distribution<int>(1, kGraphNodes - 1)(random);
        const int to = std::uniform_int_distribution<int>(0, from - 1)(random);
        graph.edges.emplace_back(graph.nodes[from].id, graph.nodes[to].id, "import");
    }
    // All nodes are put in one component without walking the edges; 40 * kGraphNodes adds up the
    // 40 given to each node.
    GraphComponent main{1, kGraphNodes, kGraphEdges, {}, 0, graph.nodes[0].id, 40 * kGraphNodes, false, 0, 0};
    for (const GraphNode& node : graph.nodes) main.nodes.push_back(node.id);
    graph.components.push_back(std::move(main));
    graph.main_component_id = 1;
    graph.truncated = true;
    // The totals describe the graph before the cut, while `nodes` and `edges` hold what is left.
    // The reason text repeats the figures as literals, so a change to the constants has to be made
    // there too.
    graph.total_nodes = kFileCount;
    graph.total_edges = 30000;
    graph.truncation_reason = "Graph exceeds limits: 20000 nodes (limit: 8000), 30000 edges (limit: 12000)";
    return graph;
}

// Findings at the generated 20,000-file repository's scale: four crowds
// holding 62,000 members (the crowds graph's 62,004 nodes), a dead parrot
// for every third export, exact twins in pairs, and dead exports.
inline constexpr int kCrowds = 4;
// Four crowds of 15,500 exceed the 20,000 files, so crowds share files. Within one crowd no file
// repeats, as long as this stays at or below kFileCount.
inline constexpr int kCrowdMembers = 15500;
inline constexpr int kDeadParrots = 66700;
inline constexpr int kExactTwins = 2000;
inline constexpr int kDeadExports = 20000;

inline std::vector<analyzer::findings::Crowd> crowds() {
    using namespace analyzer::findings;
    std::vector<Crowd> made;
    for (int crowd = 0; crowd < kCrowds; ++crowd) {
        // The third value falls by 2.5 per crowd: 10, 7.5, 5 and 2.5.
        Crowd one{"pattern" + std::to_string(crowd), {}, 10.0F - static_cast<float>(crowd) * 2.5F, {}, std::nullopt};
        std::vector<std::string> files;
        for (int member = 0; member < kCrowdMembers; ++member) {
            // Each crowd continues where the previous one stopped: crowd 1 starts at file 15,500
            // and wraps to file 0 at its member 4,500.
            const int index = (crowd * kCrowdMembers + member) % kFileCount;
            one.members.push_back(CrowdMember{file_path(index), match_reason::NameMatch{one.pattern},
                                              static_cast<std::uint64_t>(kCrowdMembers - member) % 25,
                                              {{file_path((index + 1) % kFileCount), 0.5F}}, false});
            files.push_back(file_path(index));
        }
        one.issues.push_back(crowd_issue::NameCollision{std::move(files)});
        made.push_back(std::move(one));
    }
    return made;
}

inline TwinsData twins() {
    using namespace analyzer::findings;
    TwinsData made;
    for (int parrot = 0; parrot < kDeadParrots; ++parrot) {
        made.dead_parrots.push_back(DeadParrot{"Shape" + std::to_string(parrot), "interface",
                                               file_path(parrot % kFileCount), 1 + static_cast<std::uint64_t>(parrot / kFileCount), 0,
                                               false});
    }
    for (int twin = 0; twin < kExactTwins; ++twin) {
        ExactTwin one;
        one.name = "helper" + std::to_string(twin);
        for (int side = 0; side < 2; ++side) {
            TwinLocation location;
            // Twin 7 takes files 14 and 15, so each pair has two files of its own. The second side
            // is the canonical one and has the single import.
            location.file_path = file_path((2 * twin + side) % kFileCount);
            location.line = 3;
            location.kind = "function";
            location.import_count = static_cast<std::uint64_t>(side);
            location.is_canonical = side == 1;
            one.locations.push_back(std::move(location));
        }
        made.exact_twins.push_back(std::move(one));
    }
    return made;
}

inline std::vector<analyzer::findings::DeadExport> dead_exports() {
    std::vector<analyzer::findings::DeadExport> made;
    for (int dead = 0; dead < kDeadExports; ++dead) {
        // With as many dead exports as files, each file gets exactly one. Every third, from 0 on,
        // is "very-high".
        made.push_back({file_path(dead % kFileCount), "unused" + std::to_string(dead),
                        static_cast<std::uint64_t>(1 + dead % 40), dead % 3 == 0 ? "very-high" : "high",
                        "No imports found", std::nullopt, false});
    }
    return made;
}

inline const std::vector<ReportSection>& sections() {
    // Built on the first call and shared by later ones, so a benchmark should call this before its
    // timed loop.
    static const std::vector<ReportSection> made = [] {
        ReportSection section;
        section.root = "/work/app";
        section.files_analyzed = kFileCount;
        section.tree = file_tree();
        section.graph = import_graph();
        section.crowds = crowds();
        section.twins = twins();
        section.dead_exports = dead_exports();
        return std::vector<ReportSection>{std::move(section)};
    }();
    return made;
}

inline double peak_resident_mb() {
    rusage usage{};
    // On Linux ru_maxrss is in KiB and is the highest value so far. It never falls when memory is
    // freed, so a reading covers everything the process did before it.
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace corv::bench::report_corpus
