// The scan of several roots (merged in root order whatever order they finish
// in, the first failing root named) and the run-wide joins of commands and
// events.
#include "scan/parallel_roots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/bridge_building.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using corv::testing::TempDir;

// Exercises the path from separate roots to one result: scanning roots in parallel, merging each
// root's findings, and joining calls with handlers and emitters with listeners. The scan tests
// write real directories and pass them in through a context, while the merge and bridge tests fill
// the structures by hand. Order matters throughout, since merged lists follow the order of the
// roots and the bridges come out sorted by name, which lets the tests check them by index.
ScanContext context_for(std::vector<std::string> roots) {
    ScanContext context;
    context.roots = std::move(roots);
    context.extensions = default_extension_set();
    return context;
}

TEST(ScanRootsParallel, FiveRootsMergeInRootOrder) {
    TempDir dir;
    std::vector<std::string> roots;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "r" + std::to_string(i);
        dir.write(name + "/tsconfig.json",
                  "{\"compilerOptions\": {\"baseUrl\": \".\", \"paths\": {\"@" + name + "/*\": [\"src/*\"]}}}\n");
        // Files in root 0 are the most numerous, so it tends to finish last.
        for (int f = 0; f < (i == 0 ? 40 : 1); ++f) {
            dir.write(name + "/src/f" + std::to_string(f) + ".ts", "export const x = 1;\n");
        }
        roots.push_back((dir.path() / name).string());
    }
    Result<ScanResults> results = scan_roots_parallel(context_for(roots), 2);
    ASSERT_TRUE(results.ok()) << render_display(results.error());
    ASSERT_EQ(results->contexts.size(), 5u);
    // Contexts are matched to the input by position, whichever root was done first.
    for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_EQ(results->contexts[i].root, roots[i]);
    EXPECT_EQ(results->contexts[0].files.size(), 41u);  // 40 sources and the tsconfig
    ASSERT_TRUE(results->ts_resolver.has_value());
    EXPECT_TRUE(results->ts_resolver->paths.contains("@r0/*"));
    // The Python roots of all scans end up in one sorted list. Once it is sorted, the absence of
    // equal neighbours proves that it has no duplicates.
    EXPECT_TRUE(std::is_sorted(results->py_roots.begin(), results->py_roots.end()));
    EXPECT_EQ(std::adjacent_find(results->py_roots.begin(), results->py_roots.end()), results->py_roots.end());
}

TEST(ScanRootsParallel, FirstFailingRootFailsTheScanAfterAllRan) {
    TempDir dir;
    dir.write("good/a.ts", "export const a = 1;\n");
    const std::string missing = (dir.path() / "missing").string();
    // The missing root comes first and a readable one follows, so the later success must not hide
    // the error.
    Result<ScanResults> results = scan_roots_parallel(context_for({missing, (dir.path() / "good").string()}), 1);
    ASSERT_FALSE(results.ok());
    EXPECT_EQ(results.error().kind, ErrorKind::NotFound);
    // The message carries the root's path before the system's text, as otherwise nobody could tell
    // which of several roots failed.
    EXPECT_EQ(results.error().message, "Error scanning " + missing + ": No such file or directory (os error 2)");
}

// A single root must give the same kind and wording as a failure among several.
TEST(ScanRootsParallel, SingleRootErrorNamesTheRoot) {
    TempDir dir;
    const std::string missing = (dir.path() / "missing").string();
    Result<ScanResults> results = scan_roots_parallel(context_for({missing}), 1);
    ASSERT_FALSE(results.ok());
    EXPECT_EQ(results.error().kind, ErrorKind::NotFound);
    EXPECT_EQ(results.error().message, "Error scanning " + missing + ": No such file or directory (os error 2)");
}

// An empty list of roots is a success with nothing in it, not an error, and the resolver stays
// unset.
TEST(ScanRootsParallel, NoRootsGiveAnEmptyResult) {
    Result<ScanResults> results = scan_roots_parallel(context_for({}), 1);
    ASSERT_TRUE(results.ok());
    EXPECT_TRUE(results->contexts.empty());
    EXPECT_FALSE(results->ts_resolver.has_value());
}

// Sites under an equal key are appended, not replaced. Calling the merge in root order is what
// puts a.ts before b.ts, and each site keeps its own name even where that differs from the key.
TEST(MergeRootScan, SameCommandKeyKeepsTheFirstRootsSitesFirst) {
    ScanResults merged;
    RootScanResult first;
    first.frontend_commands["save"].push_back({"a.ts", 1, "save"});
    RootScanResult second;
    second.frontend_commands["save"].push_back({"b.ts", 2, "save_cmd"});
    merge_root_scan(merged, std::move(first));
    merge_root_scan(merged, std::move(second));
    ASSERT_EQ(merged.frontend_commands["save"].size(), 2u);
    EXPECT_EQ(merged.frontend_commands["save"][0].path, "a.ts");
    EXPECT_EQ(merged.frontend_commands["save"][1].name, "save_cmd");
}

TEST(CommandBridges, CallAndHandlerPairAfterNormalising) {
    CommandSiteMap calls;
    // Pairing goes by the map key and not by the name in the site: "get_user" and "getUser" both
    // normalise to "getuser", while the site's own "get_user_command" would not match.
    calls["get_user"].push_back({"front.ts", 4, "get_user_command"});
    calls["orphan"].push_back({"front.ts", 9, "orphan"});
    CommandSiteMap handlers;
    handlers["getUser"].push_back({"back.rs", 12, "getUser"});
    handlers["idle"].push_back({"back.rs", 20, "idle"});
    const auto bridges = build_command_bridges(calls, handlers, {}, {});
    ASSERT_EQ(bridges.size(), 3u);
    // The bridge takes the handler's spelling, not that of the call.
    EXPECT_EQ(bridges[0].name, "getUser");
    EXPECT_TRUE(bridges[0].has_handler && bridges[0].is_called);
    EXPECT_EQ(bridges[0].backend_handler, (snapshot::LocationPair{"back.rs", 12}));
    EXPECT_EQ(bridges[1].name, "idle");
    EXPECT_TRUE(bridges[1].has_handler && !bridges[1].is_called);
    // A call without a handler and a handler without a call each still get a bridge, with one flag
    // unset.
    EXPECT_EQ(bridges[2].name, "orphan");
    EXPECT_TRUE(!bridges[2].has_handler && bridges[2].is_called);
}

// Letters are lowered and underscores and hyphens dropped, while digits stay, so "Get-User2" does
// not meet "getuser".
TEST(CommandBridges, NormalisedNames) {
    EXPECT_EQ(normalize_symbol_name("getUser"), "getuser");
    EXPECT_EQ(normalize_symbol_name("get_user"), "getuser");
    EXPECT_EQ(normalize_symbol_name("Get-User2"), "getuser2");
}

// Only path, language and event names are set; the other fields keep their defaults.
snapshot::FileAnalysis file_with_events(std::string path, std::string language, std::vector<std::string> emits,
                                        std::vector<std::string> listens) {
    snapshot::FileAnalysis file;
    file.path = std::move(path);
    file.language = std::move(language);
    for (std::string& name : emits) file.event_emits.emplace_back().name = std::move(name);
    for (std::string& name : listens) file.event_listens.emplace_back().name = std::move(name);
    return file;
}

TEST(EventBridges, FrontendSyncNeedsOnlyScriptFiles) {
    const auto bridges = build_event_bridges({
        file_with_events("a.ts", "ts", {"ready", "saved"}, {"ready"}),
        file_with_events("b.js", "js", {}, {"saved"}),
        file_with_events("c.rs", "rs", {}, {"tick"}),
        file_with_events("d.ts", "ts", {"tick"}, {}),
    });
    ASSERT_EQ(bridges.size(), 3u);
    EXPECT_EQ(bridges[0].name, "ready");
    // The name "ready" is emitted and heard in a.ts itself, so both flags hold.
    EXPECT_TRUE(bridges[0].is_fe_sync && bridges[0].same_file_sync);
    EXPECT_EQ(bridges[1].name, "saved");
    // Emitted in a.ts and heard in b.js: two script files, but not the same one.
    EXPECT_TRUE(bridges[1].is_fe_sync && !bridges[1].same_file_sync);
    EXPECT_EQ(bridges[2].name, "tick");
    // The emitter is a script but the only listener is Rust, so this event crosses the boundary
    // and is no frontend sync.
    EXPECT_FALSE(bridges[2].is_fe_sync || bridges[2].same_file_sync);
}

}  // namespace
}  // namespace corv::analyzer
