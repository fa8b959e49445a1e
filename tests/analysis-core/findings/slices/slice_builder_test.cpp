// The slice builder and its path helpers on hand-built snapshots: target
// matching (separators respected), the two-step dependency walk, consumers
// through re-exporting files, bridges and totals.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <span>
#include <string>
#include <vector>

#include "findings/slices/import_graph_index.h"
#include "findings/slices/slice_builder.h"
#include "findings/slices/slice_paths.h"
#include "findings/slices/slice_render.h"
#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

// Checks how a slice is built around one target file: its dependencies, its importers and the
// bridges that touch it. The path helpers come first, since matching a typed target rests on their
// normal forms. Most builder tests then make a snapshot from a list of files and a list of edges,
// build the slice, and compare paths with their depths. Some run both with a ready-made index and
// without one, as the two ways must agree. This helper makes one file record with a fixed
// language, so that rendered text can be predicted.
snapshot::FileAnalysis file(std::string path, std::uint64_t loc = 1) {
    snapshot::FileAnalysis record = new_file_analysis(std::move(path));
    record.loc = loc;
    record.language = "ts";
    return record;
}

// Edges are not checked against the files, so a test may point one at a path that is not stored.
// Each gets the kind "import"; a test that needs another kind adds the edge itself.
snapshot::Snapshot graph(std::vector<std::string> files, std::vector<std::pair<std::string, std::string>> edges) {
    snapshot::Snapshot snapshot;
    for (std::string& path : files) snapshot.files.push_back(file(std::move(path)));
    for (auto& [from, to] : edges) snapshot.edges.push_back({from, to, "import"});
    return snapshot;
}

// Writes each entry as path and depth, such as "b.ts@1", and keeps the order, so comparisons also
// pin how the builder sorts.
std::vector<std::string> paths_of(const std::vector<SliceFile>& files) {
    std::vector<std::string> out;
    for (const SliceFile& f : files) out.push_back(f.path + "@" + std::to_string(f.depth));
    return out;
}

TEST(SlicePaths, StripSourceExtension) {
    // Only the last extension goes, so "a.d.ts" keeps "a.d", and the match is case-sensitive. A
    // name that is nothing but an extension, ".ts", comes out empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"index.tsx", "index"}, {"style.scss", "style"}, {"a.d.ts", "a.d"}, {"lib.rs", "lib"},
        {"README.md", "README.md"}, {".ts", ""}, {"a.TS", "a.TS"}, {"x.mjs", "x"}, {"x.sass", "x"}};
    for (const auto& [path, stem] : cases) EXPECT_EQ(strip_source_extension(path), stem) << path;
}

TEST(SlicePaths, RelativizeToRoots) {
    struct Case {
        std::vector<std::string> roots;
        std::string path;
        std::string expected;
    };
    // Backslashes turn into "/" and repeated leading "./" go even when no root applies, so
    // "././src\a.ts" becomes "src/a.ts". A root may be given with or without its final slash. The
    // path of the root itself gives an empty string.
    const std::vector<Case> cases = {
        {{"/w/repo/"}, "/w/repo/src/a.ts", "src/a.ts"},
        {{"/w/repo"}, "././src\\a.ts", "src/a.ts"},
        {{"/w/app"}, "/w/apple/x.ts", "/w/apple/x.ts"},  // a root needs a "/" after it
        {{"/w/app", "/w/apple"}, "/w/apple/x.ts", "x.ts"},
        {{"/"}, "/etc/x", "etc/x"},                          // an empty root takes every absolute path
        {{}, "/w/repo/a.ts", "/w/repo/a.ts"},
        {{"/w/repo"}, "/w/repo", ""},
        {{"/w/repo"}, "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(relativize_to_roots(c.roots, c.path), c.expected) << c.path;
}

// The tail must be the whole path or start right after a "/": "eta.ts" is a textual suffix of
// "src/beta.ts" but cuts a name in two. An empty tail matches nothing.
TEST(SlicePaths, EndsWithPathNeedsASeparator) {
    EXPECT_TRUE(ends_with_path("src/beta.ts", "beta.ts"));
    EXPECT_TRUE(ends_with_path("src/beta.ts", "src/beta.ts"));
    EXPECT_FALSE(ends_with_path("src/beta.ts", "eta.ts"));
    EXPECT_FALSE(ends_with_path("src/beta.ts", ".ts"));
    EXPECT_FALSE(ends_with_path("src/beta.ts", ""));
}

TEST(SliceBuilder, TargetMatching) {
    struct Case {
        std::string name;
        std::vector<std::string> files;
        std::string target;
        std::optional<std::string> chosen;
    };
    // An exact match on the normal form wins over suffixes, and a suffix counts only when it fits
    // a single file. Suffixes work both ways: "repo/src/a.ts" finds the stored "src/a.ts". The
    // chosen target is spelled as the snapshot stores it, so typing "src/c.ts" returns "src\c.ts".
    // Of two files with the same normal form the first in the list is taken.
    const std::vector<Case> cases = {
        {"exact_wins_over_suffix", {"lib/src/a.ts", "src/a.ts"}, "src/a.ts", "src/a.ts"},
        {"ambiguous_suffix", {"src/a.ts", "lib/a.ts"}, "a.ts", std::nullopt},
        {"single_suffix", {"src/a.ts"}, "a.ts", "src/a.ts"},
        {"dot_slash_and_backslashes", {"src/a.ts"}, ".\\src\\a.ts", "src/a.ts"},
        {"separator_respected", {"src/beta.ts"}, "eta.ts", std::nullopt},
        {"typed_longer_than_stored", {"src/a.ts"}, "repo/src/a.ts", "src/a.ts"},
        {"absolute_under_root", {"src/a.ts", "lib/src/a.ts"}, "/w/repo/src/a.ts", "src/a.ts"},
        {"no_match", {"src/a.ts"}, "b.ts", std::nullopt},
        {"stored_backslashes", {"src\\c.ts"}, "src/c.ts", "src\\c.ts"},
        {"first_of_equal_normal_forms", {"./src/a.ts", "src/a.ts"}, "src/a.ts", "./src/a.ts"},
        {"stem_is_not_exact", {"src/a.ts", "src/a"}, "src/a", "src/a"},
    };
    for (const Case& c : cases) {
        snapshot::Snapshot snapshot = graph(c.files, {});
        // With this root "/w/repo/src/a.ts" becomes "src/a.ts" before matching, which makes it
        // exact and keeps lib/src/a.ts from competing as a suffix.
        snapshot.metadata.roots = {"/w/repo/"};
        // A slice over an index built once for many chooses as one alone does.
        const ImportGraphIndex shared(snapshot);
        for (const bool with_shared_index : {false, true}) {
            ::testing::internal::CaptureStderr();
            std::optional<SliceResult> slice = with_shared_index ? build_slice(snapshot, shared, c.target, false)
                                                                 : build_slice(snapshot, c.target, false);
            // This also ends the capture. It has to come before the ASSERT, which may leave the
            // test, and before the next round, because GoogleTest allows one stderr capture at a
            // time.
            const std::string warning = ::testing::internal::GetCapturedStderr();
            ASSERT_EQ(slice.has_value(), c.chosen.has_value()) << c.name << with_shared_index;
            if (slice) {
                EXPECT_EQ(slice->target, *c.chosen) << c.name << with_shared_index;
            }
            // The candidates appear in list order. For the other cases the warning text is not
            // checked.
            if (c.name == "ambiguous_suffix") {
                EXPECT_EQ(warning,
                          "[corvane][warn] Ambiguous slice target 'a.ts': src/a.ts, lib/a.ts. Provide a repo-relative "
                          "path.\n");
            }
        }
    }
}

// The index's exact lookups and edge lists answer as scans of the snapshot
// in list order do.
TEST(ImportGraphIndexLookups, AnswerAsScansInListOrder) {
    snapshot::Snapshot snapshot = graph({"src/a", "src/a.ts", "src\\b.ts", "src/b.ts", "./src/a.ts"},
                                        {{"src/a.ts", "src/b.ts"}, {"src/b.ts", "src/a.ts"}, {"src/a.ts", "lib/x.ts"},
                                         {"src/a", "src/b.ts"}});
    const ImportGraphIndex index(snapshot);
    // "src\b.ts" at position 2 and "src/b.ts" at position 3 share a normal form, and the earlier
    // one wins. The result points into snapshot.files, so the snapshot has to outlive the index
    // and its file list must not be reallocated meanwhile.
    EXPECT_EQ(index.typed_file("src/b.ts"), &snapshot.files[2]);
    EXPECT_EQ(index.typed_file("src/a.ts"), &snapshot.files[1]);
    // Stored paths are normalised but the argument is not: a caller has to pass the normal form,
    // or even a path stored in just this spelling is not found.
    EXPECT_EQ(index.typed_file("./src/a.ts"), nullptr);
    const auto edges_from = [&index](std::string_view path) {
        const std::span<const std::size_t> found = index.edges_from(path);
        return std::vector<std::size_t>(found.begin(), found.end());
    };
    // The numbers are positions in snapshot.edges, in rising order. "src/a" and "src/a.ts" keep
    // separate lists, since no extension is stripped here.
    EXPECT_EQ(edges_from("src/a.ts"), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(edges_from("src/a"), (std::vector<std::size_t>{3}));
    // This path is only ever the target of an edge, so its list is empty.
    EXPECT_EQ(edges_from("lib/x.ts"), std::vector<std::size_t>{});
}

TEST(SliceBuilder, DependenciesStopAtTwoSteps) {
    // a -> b -> c -> d, and a -> c too: c is listed once at depth 1; d is
    // three steps from a only through b, two through c.
    const snapshot::Snapshot snapshot = graph({"a.ts", "b.ts", "c.ts", "d.ts", "e.ts"},
                                              {{"a.ts", "b.ts"}, {"a.ts", "c.ts"}, {"b.ts", "c.ts"}, {"c.ts", "d.ts"},
                                               {"d.ts", "e.ts"}, {"a.ts", "a.ts"}});
    const SliceResult slice = *build_slice(snapshot, "a.ts", false);
    // The walk records a file at its shortest distance, so c.ts appears once at depth 1 and brings
    // d.ts to depth 2. e.ts would be the third step and is left out. The edge from a.ts to itself
    // does not make the target its own dependency.
    EXPECT_EQ(paths_of(slice.deps), (std::vector<std::string>{"b.ts@1", "c.ts@1", "d.ts@2"}));
    EXPECT_TRUE(slice.consumers.empty());
    // The target counts along with its three dependencies.
    EXPECT_EQ(slice.stats.total_files, 4u);
    EXPECT_EQ(slice.stats.consumers_loc, 0u);
}

TEST(SliceBuilder, ExtensionlessEdgeFindsTheFile) {
    const snapshot::Snapshot snapshot = graph({"src/main.ts", "src/util.ts"}, {{"src/main.ts", "src/util"}});
    const SliceResult slice = *build_slice(snapshot, "src/main.ts", false);
    // The edge names "src/util", which is no stored path; the dependency is listed under the full
    // name of the file it resolves to.
    EXPECT_EQ(paths_of(slice.deps), (std::vector<std::string>{"src/util.ts@1"}));
}

TEST(SliceBuilder, ConsumersAreDirectImporters) {
    // index.ts re-exports a.ts; app.ts imports only the barrel; b.ts imports
    // a.ts twice; c.ts imports b.ts.
    snapshot::Snapshot snapshot = graph({"src/a.ts", "src/index.ts", "src/app.ts", "src/b.ts", "src/c.ts"},
                                        {{"src/app.ts", "src/index.ts"}, {"src/b.ts", "src/a.ts"}, {"src/b.ts", "src/a.ts"},
                                         {"src/c.ts", "src/b.ts"}, {"src/a.ts", "src/a.ts"}});
    // Added by hand because graph() writes only "import" edges, and this kind is what makes
    // src/index.ts a barrel.
    snapshot.edges.push_back({"src/index.ts", "src/a.ts", "reexport"});
    const SliceResult slice = *build_slice(snapshot, "src/a.ts", true);
    // The double import by b.ts gives one entry and the self-import none. c.ts imports only b.ts,
    // so it is a step too far.
    EXPECT_EQ(paths_of(slice.consumers), (std::vector<std::string>{"src/b.ts@1", "src/index.ts@1"}));
    EXPECT_EQ(slice.stats.consumers_files, 2u);
    // A context pack's wider view adds the barrel's importers.
    const ImportGraphIndex index(snapshot);
    const SliceResult wide = *build_slice(snapshot, index, "src/a.ts", true, ConsumerReach::through_barrels);
    // app.ts joins because index.ts passes a.ts on. c.ts still stays out: b.ts imports a.ts
    // without re-exporting it.
    EXPECT_EQ(paths_of(wide.consumers), (std::vector<std::string>{"src/app.ts@1", "src/b.ts@1", "src/index.ts@1"}));
}

TEST(SliceBuilder, BridgesTouchingTheCore) {
    snapshot::Snapshot snapshot = graph({"src/a.ts", "src-tauri/lib.rs"}, {});
    // Only "greet" is called from the target; "other" is called from src/b.ts, which is not in the
    // slice, and must not be listed.
    for (auto [name, path] : {std::pair{"greet", "src/a.ts"}, std::pair{"other", "src/b.ts"}}) {
        snapshot::CommandBridge bridge;
        bridge.name = name;
        bridge.frontend_calls = {{path, 3}};
        snapshot.command_bridges.push_back(bridge);
    }
    snapshot::EventBridge event;
    event.name = "ready";
    // The listener's path has no extension, yet it has to count as the target src/a.ts.
    event.listens = {{"src/a", 9}};
    snapshot.event_bridges.push_back(event);
    const SliceResult slice = *build_slice(snapshot, "src/a.ts", false);
    EXPECT_EQ(slice.command_bridges, (std::vector<std::string>{"greet"}));
    EXPECT_EQ(slice.event_bridges, (std::vector<std::string>{"ready"}));
    // The Deps heading stays even with no entries, while consumers were not asked for and have no
    // section. The unconnected src-tauri/lib.rs adds nothing to the total.
    EXPECT_EQ(render_slice_text(slice),
              "Slice for: src/a.ts\n\nCore (1 files, 1 LOC):\n  src/a.ts (1 LOC, ts)\n\nDeps (0 files, 0 LOC):\n"
              "\nCommand bridges: greet\nEvent bridges: ready\n\nTotal: 1 files, 1 LOC\n");
}

TEST(SliceBuilder, LongDependencyListsKeepOrderAndCap) {
    std::vector<std::string> files{"hub.ts"};
    std::vector<std::pair<std::string, std::string>> edges;
    // Counts down so that the files and edges arrive in reverse; the ascending result below then
    // proves sorting. Two digits keep text order equal to number order.
    for (int i = 25; i >= 0; --i) {
        files.push_back(fmt::format("dep{:02}.ts", i));
        edges.emplace_back("hub.ts", files.back());
    }
    const SliceResult slice = *build_slice(graph(files, edges), "hub.ts", false);
    ASSERT_EQ(slice.deps.size(), 26u);
    EXPECT_EQ(slice.deps.front().path, "dep00.ts");
    EXPECT_EQ(slice.deps.back().path, "dep25.ts");
    const std::string text = render_slice_text(slice);
    // The text stops after 25 of the 26 entries, dep00 to dep24, and sums up the last one. The cap
    // belongs to the text alone: the slice itself and its JSON keep the full list.
    EXPECT_NE(text.find("  [d1] dep24.ts (1 LOC, ts)\n  ... and 1 more (use --json for full list)\n"), std::string::npos);
    EXPECT_EQ(text.find("dep25.ts"), std::string::npos);
    EXPECT_EQ(slice_to_json(slice)["deps"].size(), 26u);
}

TEST(SliceRender, LabelsAndEntryObjects) {
    SliceFile code;
    code.path = "a.ts";
    code.layer = "core";
    code.language = "ts";
    code.kind = "code";
    SliceFile config = code;
    config.kind = "config";
    SliceFile resource = code;
    resource.resource_kind = "json";
    EXPECT_EQ(slice_file_label(code), "ts");
    // The kind is added to the label only when it is not "code"; a resource kind is added in the
    // same way when there is one.
    EXPECT_EQ(slice_file_label(config), "ts, config");
    EXPECT_EQ(slice_file_label(resource), "ts, json");
    const nlohmann::json entries = slice_files_to_json({code, resource});
    // An unset resource kind leaves the key out instead of writing null, so readers have to test
    // for its presence.
    EXPECT_FALSE(entries[0].contains("resource_kind"));
    EXPECT_EQ(entries[1]["resource_kind"], "json");
}

TEST(SliceBuilder, MaximumDepthBoundsTheDependencyWalk) {
    const snapshot::Snapshot snapshot =
        graph({"a.ts", "b.ts", "c.ts", "d.ts", "e.ts", "f.ts", "g.ts", "h.ts"},
              {{"a.ts", "b.ts"}, {"b.ts", "c.ts"}, {"c.ts", "d.ts"}, {"d.ts", "e.ts"}, {"e.ts", "f.ts"},
               {"f.ts", "g.ts"}, {"a.ts", "h.ts"}, {"h.ts", "a.ts"}});
    const ImportGraphIndex index(snapshot);
    const struct {
        std::uint64_t depth;
        std::vector<std::string> deps;
    } cases[] = {
        {0, {}},
        {1, {"b.ts@1", "h.ts@1"}},
        {2, {"b.ts@1", "h.ts@1", "c.ts@2"}},
        {5, {"b.ts@1", "h.ts@1", "c.ts@2", "d.ts@3", "e.ts@4", "f.ts@5"}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(paths_of(build_slice(snapshot, "a.ts", entry.depth, true)->deps), entry.deps) << entry.depth;
        EXPECT_EQ(paths_of(build_slice(snapshot, index, "a.ts", entry.depth, true)->deps), entry.deps) << entry.depth;
        // The depth bounds the dependencies only.
        EXPECT_EQ(paths_of(build_slice(snapshot, "a.ts", entry.depth, true)->consumers),
                  (std::vector<std::string>{"h.ts@1"}));
    }
    // Leaving the depth out means kSliceDepthCap. Despite its name the constant is no upper limit
    // for callers: the case with depth 5 goes beyond the two steps where the default walk stops.
    EXPECT_EQ(paths_of(build_slice(snapshot, "a.ts", false)->deps),
              paths_of(build_slice(snapshot, "a.ts", kSliceDepthCap, false)->deps));
}

}  // namespace
}  // namespace corv::analyzer::findings
