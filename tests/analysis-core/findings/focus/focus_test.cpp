// The focus of a directory on hand-built snapshots, and its text layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/focus/focus.h"
#include "findings/focus/focus_render.h"
#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

// Hand-built import graphs go through gather_core_deps_consumers, and the tests check which files
// land in core, deps and consumers, and at what depth. graph gives each file 10 LOC, so a LOC
// total is ten times a file count. The tests on kRepo cover path forms, depth limits and edge
// matching; the render tests pass a result on to the text and JSON output. An unknown directory
// gives an empty optional, so a test that dereferences the result directly relies on the directory
// being present in its graph.
snapshot::Snapshot graph(const std::vector<std::string>& files,
                         const std::vector<std::pair<std::string, std::string>>& edges) {
    snapshot::Snapshot snapshot;
    for (const std::string& path : files) {
        snapshot.files.push_back(new_file_analysis(path));
        snapshot.files.back().loc = 10;
        snapshot.files.back().language = "ts";
    }
    for (const auto& [from, to] : edges) snapshot.edges.push_back({from, to, "import"});
    return snapshot;
}

// Folds path and depth into one string such as "lib/deep.ts@2", so one comparison covers
// membership, order and depth.
std::vector<std::string> listed(const std::vector<SliceFile>& files) {
    std::vector<std::string> out;
    for (const SliceFile& f : files) out.push_back(f.path + "@" + std::to_string(f.depth));
    return out;
}

// Two edges name their target without an extension ("lib/api/client", "src/b") and must still
// reach the .ts file. lib/deep.ts both follows from src and imports src/a.ts, which puts it in
// deps and in consumers.
const snapshot::Snapshot kRepo = graph(
    {"src/b.ts", "src/a.ts", "src2/x.ts", "lib/api/client.ts", "lib/deep.ts", "lib/deeper.ts", "app.ts"},
    {{"src/a.ts", "src/b.ts"}, {"src/a.ts", "lib/api/client"}, {"src/b.ts", "lib/api/client.ts"},
     {"lib/api/client.ts", "lib/deep.ts"}, {"lib/deep.ts", "lib/deeper.ts"}, {"app.ts", "src/a.ts"},
     {"src2/x.ts", "src/b"}, {"lib/deep.ts", "src/a.ts"}});

TEST(Focus, DirectoryFormsAndSeparators) {
    // All three spellings must reduce to "src". src2/x.ts stays out of core because a directory
    // matches by whole path components.
    for (std::string_view dir : {"src", "./src/", ".\\src"}) {
        const FocusResult focus = *gather_core_deps_consumers(kRepo, dir, 2, false);
        EXPECT_EQ(focus.target, "src");
        EXPECT_EQ(listed(focus.core), (std::vector<std::string>{"src/a.ts@0", "src/b.ts@0"}));
    }
    EXPECT_FALSE(gather_core_deps_consumers(kRepo, "nowhere", 2, false).has_value());
    // "sr" is a mere prefix of "src" and matches no directory.
    EXPECT_FALSE(gather_core_deps_consumers(kRepo, "sr", 2, false).has_value());
}

TEST(Focus, DepsConsumersAndEdges) {
    const FocusResult focus = *gather_core_deps_consumers(kRepo, "src", 2, true);
    // The walk goes src, client.ts (1), deep.ts (2); deeper.ts would be depth 3 and is cut by the
    // limit of 2.
    EXPECT_EQ(listed(focus.deps), (std::vector<std::string>{"lib/api/client.ts@1", "lib/deep.ts@2"}));
    // lib/api/client.ts imports lib/deep.ts but is not listed at depth 2: consumers hold direct
    // importers of the core.
    EXPECT_EQ(listed(focus.consumers), (std::vector<std::string>{"app.ts@1", "lib/deep.ts@1", "src2/x.ts@1"}));
    EXPECT_EQ(focus.internal_edges, 1u);
    // Seven is the file count of kRepo and also the sum of 2 core, 2 deps and 3 consumers, with
    // lib/deep.ts in two lists.
    EXPECT_EQ(focus.stats.total_files, 7u);
    EXPECT_EQ(focus.stats.total_loc, 70u);
    EXPECT_EQ(gather_core_deps_consumers(kRepo, "src", 1, false)->deps.size(), 1u);
    EXPECT_TRUE(gather_core_deps_consumers(kRepo, "src", 0, false)->deps.empty());
}

TEST(Focus, WholeRepositoryHasNothingOutside) {
    const FocusResult focus = *gather_core_deps_consumers(kRepo, ".", 2, true);
    EXPECT_EQ(focus.core.size(), kRepo.files.size());
    EXPECT_TRUE(focus.deps.empty());
    EXPECT_TRUE(focus.consumers.empty());
}

TEST(FocusRender, DeepDependenciesIndentLikeDepthThree) {
    const snapshot::Snapshot chain = graph({"src/a.ts", "d1.ts", "d2.ts", "d3.ts", "d4.ts"},
                                           {{"src/a.ts", "d1.ts"}, {"d1.ts", "d2.ts"}, {"d2.ts", "d3.ts"},
                                            {"d3.ts", "d4.ts"}});
    // Indentation grows by two spaces per depth up to depth 3, so d4 lines up with d3 and only its
    // [d4] tag tells them apart.
    EXPECT_EQ(render_focus_text(*gather_core_deps_consumers(chain, "src/", 5, false)),
              "Focus: src/\n\nCore (1 files, 10 LOC):\n  src/a.ts (10 LOC, ts)\n\n"
              "Internal edges: 0 imports within directory\n\n"
              "External Deps (4 files, 40 LOC):\n  [d1] d1.ts (10 LOC, ts)\n    [d2] d2.ts (10 LOC, ts)\n"
              "      [d3] d3.ts (10 LOC, ts)\n      [d4] d4.ts (10 LOC, ts)\n\n"
              "Total: 5 files, 50 LOC (0 internal edges)\n");
    // With depth 0 the dependency section disappears with its heading, while the internal edges
    // line stays even at zero.
    const std::string without_deps = render_focus_text(*gather_core_deps_consumers(chain, "src", 0, false));
    EXPECT_EQ(without_deps.find("External Deps"), std::string::npos);
    EXPECT_NE(without_deps.find("Internal edges: 0 imports within directory\n"), std::string::npos);
}

TEST(FocusRender, JsonMembers) {
    const nlohmann::json json = focus_to_json(*gather_core_deps_consumers(kRepo, "src", 2, false));
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    // nlohmann::json iterates its keys in sorted order, so this list is alphabetical. "consumers"
    // is present although the call passed false.
    EXPECT_EQ(keys, (std::vector<std::string>{"commandBridges", "consumers", "core", "deps", "eventBridges", "stats",
                                              "target"}));
    EXPECT_EQ(json["stats"]["internal_edges"], 1);
}

}  // namespace
}  // namespace corv::analyzer::findings
