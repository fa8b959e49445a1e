// The root analysis and the scan command in-process: a run on several
// worker threads is byte-identical to a one-thread run (snapshot and every
// message), the graph's edge labels and barrels, the incremental scan's
// re-check of a reused record's resolutions, and a rescan writing the bytes
// of a cold scan after each kind of change to the tree.
#include "scan/root_scan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "scan/scan_run.h"
#include "snapshot/snapshot_store.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;
using corv::testing::FixtureFile;
using corv::testing::FixtureRepo;
using corv::testing::ScopedEnv;
using corv::testing::TempDir;

using corv::testing::read_text;

fs::path only_snapshot_in(const fs::path& cache) {
    for (const auto& entry : fs::recursive_directory_iterator(cache)) {
        if (entry.path().filename() == "snapshot.json") return entry.path();
    }
    return {};
}

// The text with the value after `key` (up to the end of its line) blanked.
std::string blank_member(std::string text, const std::string& key) {
    std::size_t at = text.find(key);
    if (at == std::string::npos) return text;
    std::size_t end = text.find('\n', at);
    return text.replace(at + key.size(), end - at - key.size(), "<blank>");
}

// A fixture with many files, imports between them, and unreadable files
// (invalid UTF-8) among them that make warnings.
std::vector<FixtureFile> many_files() {
    std::vector<FixtureFile> files = {{"package.json", "{\"name\": \"fx\"}\n"}};
    for (int i = 0; i < 60; ++i) {
        const std::string name = "src/m" + std::to_string(i / 10) + "/f" + std::to_string(i) + ".ts";
        if (i % 7 == 3) {
            files.push_back({name, "export const broken = '\xff\xfe';\n"});
            continue;
        }
        std::string text = "export function f" + std::to_string(i) + "(a: number) { return a; }\n";
        if (i > 0) text += "import { f0 } from '../m0/f0';\n";
        text += "export const shared = " + std::to_string(i) + ";\n";
        files.push_back({name, text});
    }
    for (int m = 0; m < 6; ++m) {
        const std::string folder = "src/m" + std::to_string(m);
        files.push_back({folder + "/index.ts", "export * from './f" + std::to_string(m * 10) + "';\n"});
    }
    return files;
}

struct RunOutput {
    std::string snapshot;
    std::string messages;
};

RunOutput scan_with_threads(const fs::path& root, std::size_t threads) {
    TempDir cache;
    ::setenv("CORV_CACHE_DIR", cache.path().c_str(), 1);
    analyzer::ScanConfig options;
    options.respect_git_ignore = true;
    options.verbose = true;
    ::testing::internal::CaptureStderr();
    Result<void> done = run_scan({root.string()}, options, {.quiet = true, .threads_per_root = threads});
    RunOutput output{.snapshot = {}, .messages = ::testing::internal::GetCapturedStderr()};
    EXPECT_TRUE(done.ok()) << render_display(done.error());
    output.snapshot = blank_member(blank_member(read_text(only_snapshot_in(cache.path())), "\"generated_at\": "),
                                   "\"scan_duration_ms\": ");
    ::unsetenv("CORV_CACHE_DIR");
    return output;
}

TEST(ScanRoot, ManyThreadsGiveTheBytesOfOneThread) {
    FixtureRepo repo(many_files());
    const RunOutput one = scan_with_threads(repo.path(), 1);
    const RunOutput many = scan_with_threads(repo.path(), 8);
    EXPECT_NE(one.messages.find("Skipping file with invalid UTF-8"), std::string::npos) << one.messages;
    EXPECT_EQ(one.messages, many.messages);
    EXPECT_EQ(one.snapshot, many.snapshot);
}

ScanContext context_for(const fs::path& root) {
    ScanContext context;
    context.roots = {root.string()};
    context.extensions = default_extension_set();
    return context;
}

TEST(ScanRoot, EdgesBarrelsAndExportIndex) {
    FixtureRepo repo({
        {"main.py", "import helpers\nfrom typing import TYPE_CHECKING\nif TYPE_CHECKING:\n    import models\n"},
        {"helpers.py", "def helper():\n    return 1\n"},
        {"models.py", "class Model:\n    pass\n"},
        {"web/app.ts", "import('./lazy');\nexport default function app() {}\nexport function run() {}\n"},
        {"web/lazy.ts", "export const lazy = 1;\n"},
        {"web/ui/index.ts", "export * from './a';\n"},
        {"web/ui/index.js", "export * from './b';\n"},
        {"web/ui/a.ts", "export const a = 1;\n"},
        {"web/ui/b.js", "export const b = 1;\n"},
        {"index.ts", "export * from './web/lazy';\n"},
        {"tools.sh", "#!/bin/sh\nexport NAME=1\nbuild() { echo; }\n"},
    });
    Result<RootScanResult> result = analyze_root(repo.path(), context_for(repo.path()), 4);
    ASSERT_TRUE(result.ok()) << render_display(result.error());

    auto has_edge = [&](const std::string& from, const std::string& to, const std::string& label) {
        return std::any_of(result->edges.begin(), result->edges.end(), [&](const snapshot::GraphEdge& edge) {
            return edge.from == from && edge.to == to && edge.label == label;
        });
    };
    EXPECT_TRUE(has_edge("web/app.ts", "web/lazy.ts", "dynamic_import"));
    EXPECT_TRUE(has_edge("web/ui/index.ts", "web/ui/a.ts", "reexport"));
    EXPECT_TRUE(has_edge("main.py", "models.py", "type_import"));

    ASSERT_EQ(result->barrels.size(), 1u);  // the root's own index.ts is no barrel
    EXPECT_EQ(result->barrels[0].path, "web/ui/index.js");
    EXPECT_EQ(result->barrels[0].reexport_count, 2u);

    EXPECT_TRUE(result->export_index.contains("run"));
    EXPECT_FALSE(result->export_index.contains("app"));  // default exports are not indexed
    EXPECT_FALSE(result->export_index.contains("NAME"));
}

TEST(ScanRoot, TypeScriptModuleIndexFilesAreBarrels) {
    FixtureRepo repo({
        {"esm/index.mts", "export * from './a.mjs';\nexport { b } from './b.mjs';\n"},
        {"esm/a.mts", "export const a = 1;\n"},
        {"esm/b.mts", "export const b = 1;\n"},
        {"cjs/index.cts", "export * from './c.cjs';\n"},
        {"cjs/c.cts", "export const c = 1;\n"},
    });
    Result<RootScanResult> result = analyze_root(repo.path(), context_for(repo.path()), 4);
    ASSERT_TRUE(result.ok()) << render_display(result.error());
    ASSERT_EQ(result->barrels.size(), 2u);
    EXPECT_EQ(result->barrels[0].path, "cjs/index.cts");
    EXPECT_EQ(result->barrels[1].path, "esm/index.mts");
    EXPECT_EQ(result->barrels[1].reexport_count, 2u);
}

// A name exported by stories or fixtures as well as product code counts those
// files as development copies, which weigh half in the score; the first
// exporting file in walk order is the canonical one.
TEST(ScanRoot, DuplicateExportsWeighStoriesAndFixturesLower) {
    FixtureRepo repo({
        {"src/button.ts", "export function renderButton() {}\n"},
        {"src/button.stories.ts", "export function renderButton() {}\n"},
        {"fixtures/button.ts", "export function renderButton() {}\n"},
    });
    Result<RootScanResult> result = analyze_root(repo.path(), context_for(repo.path()), 1);
    ASSERT_TRUE(result.ok()) << render_display(result.error());
    ASSERT_EQ(result->ranked_duplicates.size(), 1u);
    const RankedDup& dup = result->ranked_duplicates[0];
    EXPECT_EQ(dup.prod_count, 1u);
    EXPECT_EQ(dup.dev_count, 2u);
    EXPECT_EQ(dup.score, 4u);
    ASSERT_EQ(dup.files.size(), 3u);
    EXPECT_EQ(dup.canonical, dup.files.front());
}

TEST(ScanRoot, MissingRootFails) {
    TempDir dir;
    Result<RootScanResult> result = analyze_root(dir.path() / "missing", context_for(dir.path() / "missing"), 1);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::NotFound);
}

// An unchanged file reused from the previous snapshot keeps no resolution of
// a file deleted since, and finds a target added since.
TEST(ScanRoot, ReusedRecordsAreResolvedAgainstTheCurrentTree) {
    TempDir cache;
    ::setenv("CORV_CACHE_DIR", cache.path().c_str(), 1);
    FixtureRepo repo({{"package.json", "{}\n"},
                      {"a.ts", "import { b } from './b';\nimport { c } from './c';\nexport const a = b + c;\n"},
                      {"b.ts", "export const b = 1;\n"}});
    analyzer::ScanConfig options;
    options.respect_git_ignore = true;
    ASSERT_TRUE(run_scan({repo.path().string()}, options, {.quiet = true}).ok());
    fs::remove(repo.path() / "b.ts");
    repo.write("c.ts", "export const c = 2;\n");
    options.verbose = true;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(run_scan({repo.path().string()}, options, {.quiet = true}).ok());
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("[corvane][incremental] 2 cached, 1 fresh (3 total files)"), std::string::npos) << messages;

    Result<snapshot::Snapshot> loaded = snapshot::load_snapshot(repo.path());
    ASSERT_TRUE(loaded.ok()) << render_display(loaded.error());
    std::vector<std::string> targets;
    for (const snapshot::GraphEdge& edge : loaded->edges) {
        if (edge.from == "a.ts") targets.push_back(edge.to);
    }
    EXPECT_EQ(targets, std::vector<std::string>{"c.ts"});
    const auto a =
        std::find_if(loaded->files.begin(), loaded->files.end(), [](const auto& f) { return f.path == "a.ts"; });
    ASSERT_NE(a, loaded->files.end());
    ASSERT_EQ(a->imports.size(), 2u);
    EXPECT_FALSE(a->imports[0].resolved_path.has_value());
    EXPECT_EQ(a->imports[1].resolved_path, std::optional<std::string>("c.ts"));
    ::unsetenv("CORV_CACHE_DIR");
}

// A rescan of an unchanged tree reuses every record and writes the bytes of
// the first scan, also where two walked files ask for one previous record: a
// link to a file of the root, and the same relative path in two roots.
TEST(ScanRoot, RescanOfAnUnchangedTreeWritesTheSameSnapshot) {
    FixtureRepo repo({{"one/package.json", "{}\n"},
                      {"one/a.ts", "import { b } from './b';\nexport const a = b;\n"},
                      {"one/b.ts", "export const b = 1;\n"},
                      {"two/a.ts", "import { b } from './b';\nexport const a = b;\n"},
                      {"two/c.ts", "export const c = 1;\n"}});
    fs::create_symlink(repo.path() / "one/a.ts", repo.path() / "one/link.ts");
    // Marks the fixture as the project of both roots, whatever the current directory.
    fs::create_directory(repo.path() / ".corvane");
    const std::string one = (repo.path() / "one").string();
    const std::string two = (repo.path() / "two").string();
    for (const std::vector<std::string>& roots : {std::vector<std::string>{one}, std::vector<std::string>{one, two}}) {
        TempDir cache;
        ::setenv("CORV_CACHE_DIR", cache.path().c_str(), 1);
        analyzer::ScanConfig options;
        options.respect_git_ignore = true;
        ASSERT_TRUE(run_scan(roots, options, {.quiet = true}).ok());
        const auto snapshot_text = [&] {
            return blank_member(blank_member(read_text(only_snapshot_in(cache.path())), "\"generated_at\": "),
                                "\"scan_duration_ms\": ");
        };
        const std::string first = snapshot_text();
        options.verbose = true;
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(run_scan(roots, options, {.quiet = true}).ok());
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find("[corvane][incremental] 4 cached, 0 fresh (4 total files)"), std::string::npos)
            << messages;
        if (roots.size() == 2) {
            EXPECT_NE(messages.find("[corvane][incremental] 2 cached, 0 fresh (2 total files)"), std::string::npos)
                << messages;
        }
        EXPECT_EQ(snapshot_text(), first);
        ::unsetenv("CORV_CACHE_DIR");
    }
}

// A rescan reuses the records of unchanged files: after each kind of change
// to the tree it still writes exactly the snapshot a cold scan of the same
// tree writes.

// Scans `root` into `cache` and returns the saved document with its time
// and duration blanked.
std::string scan_into(const fs::path& root, const fs::path& cache) {
    ScopedEnv env("CORV_CACHE_DIR", cache.string());
    ScanConfig options;
    options.respect_git_ignore = true;
    Result<void> done = run_scan({root.string()}, options, {.quiet = true});
    EXPECT_TRUE(done.ok()) << render_display(done.error());
    return blank_member(blank_member(read_text(only_snapshot_in(cache)), "\"generated_at\": "),
                        "\"scan_duration_ms\": ");
}

// Files with imports, re-exports, an index file and an event name given
// through a constant of another file; Python star imports, in a package
// initialiser (its names come from the target) and in a module of it.
std::vector<FixtureFile> rescan_fixture() {
    std::vector<FixtureFile> files = {
        {"package.json", "{\"name\": \"fx\"}\n"},
        {"pkg/__init__.py", "from .core import *\n"},
        {"pkg/core.py", "__all__ = [\"run\"]\nfrom shared import *\nfrom extra import *\n\ndef run():\n    pass\n"},
        {"pkg/util.py", "def helper():\n    pass\n"},
        {"lib/plain.py", "def tool():\n    pass\n"},
        {"shared.py", "__all__ = [\"s\"]\ns = 1\n"},
        {"src/b.ts", "export const b = 1;\n"},
        {"src/events.ts", "export const SAVED = 'saved';\n"},
        {"src/a.ts",
         "import { b } from './b';\nimport { SAVED } from './events';\n"
         "export function a(x: number) { emit(SAVED, x); return b + x; }\n"},
        {"src/ui/index.ts", "export * from '../a';\nexport * from '../b';\n"},
    };
    for (int i = 0; i < 40; ++i) {
        files.push_back({"src/many/m" + std::to_string(i) + ".ts",
                         "import { a } from '../a';\nexport const m" + std::to_string(i) + " = a(" +
                             std::to_string(i) + ");\n"});
    }
    return files;
}

void append(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << text;
}

// Replaces every `from` of the saved snapshot in place (same file, same
// links): the records read back the same, the bytes are not the writer's.
void rewrite_snapshot(const fs::path& cache, const std::string& from, const std::string& to) {
    const fs::path document = only_snapshot_in(cache);
    std::string text = read_text(document);
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    std::ofstream out(document, std::ios::binary | std::ios::trunc);
    out << text;
}

struct Change {
    std::string name;
    // Changes the tree, or the previous snapshot in `cache`.
    std::function<void(const FixtureRepo&, const fs::path& cache)> apply;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class RescanBytes : public ::testing::TestWithParam<Change> {};

TEST_P(RescanBytes, WritesWhatAColdScanWrites) {
    FixtureRepo repo(rescan_fixture());
    TempDir warm;
    scan_into(repo.path(), warm.path());
    GetParam().apply(repo, warm.path());
    const std::string rescanned = scan_into(repo.path(), warm.path());
    TempDir cold;
    EXPECT_EQ(rescanned, scan_into(repo.path(), cold.path()));
}

void append_to_m3(const FixtureRepo& repo) { append(repo.path() / "src/many/m3.ts", "// touched\n"); }

const Change kChanges[] = {
    {"AppendToOneFile", [](const FixtureRepo& repo, const fs::path&) { append_to_m3(repo); }},
    {"DeleteAFile", [](const FixtureRepo& repo, const fs::path&) { fs::remove(repo.path() / "src/many/m7.ts"); }},
    {"AddAFile",
     [](const FixtureRepo& repo, const fs::path&) { repo.write("src/many/new.ts", "export const fresh = 1;\n"); }},
    {"TouchWithoutChange",
     [](const FixtureRepo& repo, const fs::path&) {
         const fs::path file = repo.path() / "src/b.ts";
         fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
     }},
    // The importers' records stay as they were on disk, their resolutions do not.
    {"MoveAnImportedFile",
     [](const FixtureRepo& repo, const fs::path&) {
         fs::remove(repo.path() / "src/b.ts");
         repo.write("src/b/index.ts", "export const b = 2;\n");
     }},
    {"ChangeAnImportedFile",
     [](const FixtureRepo& repo, const fs::path&) {
         append(repo.path() / "src/events.ts", "export const CLOSED = 'closed';\n");
     }},
    {"ChangeAnEventConstant",
     [](const FixtureRepo& repo, const fs::path&) { repo.write("src/events.ts", "export const SAVED = 'stored';\n"); }},
    // The package flags of a module, with or without a star import, follow
    // the files around it.
    {"AddATypedMarkerBesideModules",
     [](const FixtureRepo& repo, const fs::path&) { repo.write("pkg/py.typed", ""); }},
    {"AddAnInitToANamespaceFolder",
     [](const FixtureRepo& repo, const fs::path&) { repo.write("lib/__init__.py", ""); }},
    {"ChangeWhatAStarImportNames",
     [](const FixtureRepo& repo, const fs::path&) {
         repo.write("pkg/core.py", "__all__ = [\"run\", \"walk\"]\n\ndef run():\n    pass\n\ndef walk():\n    pass\n");
     }},
    {"AddTheModuleOfAStarImport",
     [](const FixtureRepo& repo, const fs::path&) { repo.write("extra.py", "__all__ = [\"e\"]\ne = 1\n"); }},
    // A previous snapshot edited by hand reads back as the same records;
    // the rescan still writes the writer's bytes, not the edited ones.
    {"HandEditedWhitespace",
     [](const FixtureRepo& repo, const fs::path& cache) {
         append_to_m3(repo);
         rewrite_snapshot(cache, "\n", "\n ");  // a line feed never stands inside a JSON string
     }},
    {"HandEditedEscapes",
     [](const FixtureRepo& repo, const fs::path& cache) {
         append_to_m3(repo);
         rewrite_snapshot(cache, "/", "\\/");  // "\/" reads back as "/"
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, RescanBytes, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corv::analyzer
