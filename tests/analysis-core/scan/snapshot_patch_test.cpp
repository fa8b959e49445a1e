// The watch patch: after any batch, the patched snapshot's files, edges and
// export index equal those of a fresh scan of the same tree, and the counts
// say what the batch did. Also the walk order of added records.
#include "scan/snapshot_patch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scan/scan_run.h"
#include "snapshot/snapshot_store.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;
using corv::testing::FixtureFile;
using corv::testing::ScopedEnv;
using corv::testing::TempDir;

// Changes the tree below the root and returns the paths a watcher delivers.
using Change = std::function<std::vector<fs::path>(const fs::path& root)>;

// Checks that patching a loaded snapshot after a batch of file changes gives the same result as
// scanning the changed tree anew. Each case pairs a starting tree with a function that alters it
// and returns the paths to report, plus the counts the patch should give. The parameterised test
// scans, applies the change, patches the snapshot in memory, then scans again and compares. A
// change must report its paths itself, because no real watcher runs here. A last test pins the
// ordering that decides where added records go.
fs::path write(const fs::path& root, const std::string& relative, const std::string& text) {
    corv::testing::write_fixture_files(root, {{relative, text}});
    return root / relative;
}

// Counts left out of a case are expected to be zero. Designated initialisers must follow the order
// of these fields.
struct PatchCase {
    std::string name;
    std::vector<FixtureFile> files;
    Change change;
    std::size_t updated = 0;
    std::size_t added = 0;
    std::size_t deleted = 0;
};

// Two imports are open on purpose: './later' in main.ts and './gone' in z.ts. Later cases add the
// files that answer them.
const std::vector<FixtureFile> kApp = {
    {"package.json", "{\"name\": \"app\"}\n"},
    {"src/main.ts", "import { util } from './lib/util';\nimport { later } from './later';\nexport const main = util + later;\n"},
    {"src/lib/util.ts", "export const util = 1;\n"},
    {"src/lib/more.ts", "import { util } from './util';\nexport const more = util;\n"},
    {"src/z.ts", "export * from './lib/more';\nimport './gone';\n"},
};

std::vector<PatchCase> cases() {
    return {
        {.name = "edited_file_is_updated",
         .files = kApp,
         .change = [](const fs::path& root) {
             return std::vector<fs::path>{write(root, "src/lib/util.ts", "export const util = 2;\nexport const extra = 3;\n")};
         },
         .updated = 1},
        {.name = "new_file_resolves_an_earlier_open_import",
         .files = kApp,
         .change = [](const fs::path& root) {
             // main.ts is not in the batch, yet its import of './later' must now resolve. It is
             // not counted as updated; only the new file is counted.
             return std::vector<fs::path>{write(root, "src/later.ts", "export const later = 1;\n")};
         },
         .added = 1},
        {.name = "new_index_file_answers_a_folder_import",
         .files = kApp,
         .change = [](const fs::path& root) {
             return std::vector<fs::path>{write(root, "src/gone/index.ts", "export const g = 1;\n")};
         },
         .added = 1},
        {.name = "deleted_file_takes_its_edges",
         .files = kApp,
         .change = [](const fs::path& root) {
             // Both main.ts and more.ts import this file, so two unchanged records lose a
             // resolution.
             fs::remove(root / "src/lib/util.ts");
             return std::vector<fs::path>{root / "src/lib/util.ts"};
         },
         .deleted = 1},
        {.name = "directory_moved_out_takes_every_record_below",
         .files = kApp,
         .change = [](const fs::path& root) {
             // Only the folder's own path is reported, not the files in it; util.ts and more.ts
             // below it make the 2 deletions. The target lies beside the root, so the files really
             // leave the tree.
             fs::rename(root / "src/lib", root / "../moved-away-lib");
             return std::vector<fs::path>{root / "src/lib"};
         },
         .deleted = 2},
        {.name = "renamed_file_is_a_deletion_and_an_addition",
         .files = kApp,
         .change = [](const fs::path& root) {
             // z.ts re-exports './lib/more', which no longer exists under that name, so its
             // resolution has to go too.
             fs::rename(root / "src/lib/more.ts", root / "src/lib/amore.ts");
             return std::vector<fs::path>{root / "src/lib/more.ts", root / "src/lib/amore.ts"};
         },
         .added = 1,
         .deleted = 1},
        {.name = "files_moved_in_take_their_walk_places",
         .files = kApp,
         .change = [](const fs::path& root) {
             // The new records land in three different places: src/a/first.ts before src/lib,
             // src/Liz/zz.ts between src/lib and src/main.ts, and top.ts after everything in src.
             // Comparing raw bytes would put Liz ahead of both a and lib.
             return std::vector<fs::path>{write(root, "src/a/first.ts", "export const first = 1;\n"),
                                          write(root, "src/Liz/zz.ts", "import { util } from '../lib/util';\n"),
                                          write(root, "top.ts", "export const top = 1;\n")};
         },
         .added = 3},
        {.name = "shared_export_names_keep_file_order",
         .files = {{"package.json", "{}\n"},
                   {"src/a.ts", "export const shared = 1;\n"},
                   {"src/y.ts", "export const shared = 2;\nexport function twice() {}\n"},
                   {"src/z.ts", "export const shared = 3;\n"}},
         .change = [](const fs::path& root) {
             // The files exporting "shared" go from a, y, z to a, m, y, so the new one must be put
             // in the middle rather than at the end. "twice" starts with y alone and gains a in
             // front of it.
             fs::remove(root / "src/z.ts");
             return std::vector<fs::path>{write(root, "src/m.ts", "export const shared = 4;\n"),
                                          write(root, "src/a.ts", "export const shared = 5;\nexport const twice = 1;\n"),
                                          root / "src/z.ts"};
         },
         .updated = 1,
         .added = 1,
         .deleted = 1},
        // Implicit uses follow the names: a file that stops using one loses
        // its edge, a new user gains one.
        {.name = "package_uses_follow_the_names",
         .files = {{"go.mod", "module example.com/m\n"},
                   {"pkg/a.go", "package pkg\n\nfunc Helper() int { return 1 }\n"},
                   {"pkg/b.go", "package pkg\n\nfunc Use() int { return Helper() }\n"},
                   {"App/View.swift", "let s = Store()\n"},
                   {"App/Store.swift", "class Store {}\n"}},
         .change = [](const fs::path& root) {
             // b.go stops calling Helper while c.go starts to, and Model.swift becomes a second
             // user of Store. The files that define those names, a.go and Store.swift, are not in
             // the batch.
             return std::vector<fs::path>{write(root, "pkg/b.go", "package pkg\n\nfunc Use() int { return 2 }\n"),
                                          write(root, "pkg/c.go", "package pkg\n\nvar v = Helper()\n"),
                                          write(root, "App/Model.swift", "let m = Store()\n")};
         },
         .updated = 1,
         .added = 2},
        {.name = "binary_file_is_passed_over",
         .files = kApp,
         .change = [](const fs::path& root) {
             // The explicit length is needed because the first byte is NUL: built from the bare
             // literal, the string would be empty and the case would test an empty file instead.
             return std::vector<fs::path>{write(root, "src/blob.ts", std::string("\x00\x01\x02\xff", 4))};
         }},
        {.name = "paths_outside_the_root_are_passed_over",
         .files = kApp,
         .change = [](const fs::path&) { return std::vector<fs::path>{"/nonexistent/elsewhere.ts"}; }},
    };
}

class SnapshotPatch : public ::testing::TestWithParam<PatchCase> {};

// The checks here are non-fatal, as a fatal gtest assertion cannot be used in a function that
// returns a value. A failed load is therefore recorded as a test failure and an empty snapshot is
// returned, so the failed result is never dereferenced.
snapshot::Snapshot scan_and_load(const fs::path& root, bool full) {
    ScanConfig config;
    config.full_scan = full;
    EXPECT_TRUE(run_scan({root.string()}, config, {.quiet = true}).ok());
    Result<snapshot::Snapshot> loaded = snapshot::load_snapshot(root);
    EXPECT_TRUE(loaded.ok());
    return loaded ? std::move(*loaded) : snapshot::Snapshot{};
}

TEST_P(SnapshotPatch, EqualsAFreshScanOfTheSameTree) {
    const PatchCase& test = GetParam();
    TempDir cache;
    ScopedEnv env("CORV_CACHE_DIR", cache.path().string());
    TempDir outer;  // holds the repository and whatever is moved out of it
    // The canonical form resolves symbolic links in the temporary path, so the root and the
    // reported paths built from it are spelled one way.
    const fs::path root = fs::canonical(outer.path()) / "repo";
    corv::testing::write_fixture_files(root, test.files);

    // Taken before the change, since the patch has to start from the state of the old tree.
    snapshot::Snapshot patched = scan_and_load(root, true);
    const std::vector<fs::path> changed = test.change(root);
    ScanConfig config;
    Result<PatchCounts> counts = patch_snapshot(patched, changed, {root.string()}, config);
    ASSERT_TRUE(counts.ok()) << render_display(counts.error());
    EXPECT_EQ(counts->updated, test.updated);
    EXPECT_EQ(counts->added, test.added);
    EXPECT_EQ(counts->deleted, test.deleted);

    const snapshot::Snapshot fresh = scan_and_load(root, true);
    std::vector<std::string> patched_paths, fresh_paths;
    for (const auto& file : patched.files) patched_paths.push_back(file.path);
    for (const auto& file : fresh.files) fresh_paths.push_back(file.path);
    // Comparing the paths first, and stopping there on a mismatch, shows a missing or misplaced
    // record as a short list instead of a dump of whole records.
    ASSERT_EQ(patched_paths, fresh_paths);
    EXPECT_EQ(patched.files, fresh.files);
    EXPECT_EQ(patched.edges, fresh.edges);
    EXPECT_EQ(patched.export_index, fresh.export_index);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Batches, SnapshotPatch, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<PatchCase>& info) { return info.param.name; });

TEST(WalkOrder, ComparesComponentsByLowerCasedName) {
    EXPECT_TRUE(walk_order_less("a/b.ts", "a.ts"));  // the directory "a" sorts before "a.ts"
    EXPECT_TRUE(walk_order_less("B.ts", "c.ts"));
    // Lower-cased, "lib" is a prefix of "lib2" and comes first; by raw bytes the capital L would
    // win.
    EXPECT_TRUE(walk_order_less("src/lib/x.ts", "src/Lib2/a.ts"));
    // Files and folders are sorted together: the file "z.ts" is compared with the folder "a" and
    // comes after it.
    EXPECT_FALSE(walk_order_less("src/z.ts", "src/a/b.ts"));
}

}  // namespace
}  // namespace corv::analyzer
