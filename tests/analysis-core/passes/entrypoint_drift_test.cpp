// Entry-point drift: package.json, Cargo and pyproject declarations mapped
// to files and classified against the entry points found in code, with the
// path resolution and the notes of declared entries.
#include <gtest/gtest.h>

#include <filesystem>

#include "passes/entrypoints/declared_entries.h"
#include "passes/entrypoints/entrypoint_drift.h"
#include "passes/entrypoints/entrypoint_summaries.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;
using snapshot::EntrypointDriftItem;
using snapshot::EntrypointSummary;
using snapshot::ManifestSummary;
using snapshot::PackageJsonSummary;

// Expected note for a declared JavaScript file, kept in one place because several tests compare
// against the exact text. A wording change in the notes code has to be repeated here.
constexpr const char* js_note = "js/ts entrypoint markers not detected";

// The input order b, none, a differs from the expected a, b, so the sort by path has to happen.
// The kinds inside one file are not sorted: "main" stays ahead of "async_main". A file without
// kinds is left out instead of appearing with an empty list.
TEST(EntrypointSummaries, FilesWithKindsSortedByPath) {
    snapshot::FileAnalysis b, a, none;
    b.path = "src/b.py";
    b.entry_points = {"main"};
    a.path = "src/a.rs";
    a.entry_points = {"main", "async_main"};
    none.path = "src/c.ts";
    EXPECT_EQ(collect_entrypoint_summaries({b, none, a}),
              (std::vector<EntrypointSummary>{{"src/a.rs", {"main", "async_main"}}, {"src/b.py", {"main"}}}));
    EXPECT_TRUE(collect_entrypoint_summaries({none}).empty());
}

TEST(DeclaredEntries, NotesByMarkerAndExtension) {
    // The marker is weighed as well as the extension: index.js gets the JavaScript note under
    // `main` but the types note under `types`. The `.d.ts` ending matches in any letter case,
    // while `.js` must be lower case, so index.JS has no note. ".ts" and "lib/.." have no
    // extension in the std::filesystem sense.
    const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> cases = {
        {"index.js", "package.json:main", js_note},
        {"dist/x.D.TS", "package.json:main", "types entry (non-runtime)"},
        {"index.js", "package.json:types", "types entry (non-runtime)"},
        {"cli.mjs", "package.json:bin", js_note},
        {"index.JS", "package.json:main", std::nullopt},
        {".ts", "package.json:main", std::nullopt},
        {"lib/..", "package.json:main", std::nullopt},
        {"main.py", "package.json:main", std::nullopt},
    };
    for (const auto& [declared, marker, note] : cases) {
        EXPECT_EQ(declared_entry_note(declared, marker), note) << declared << " " << marker;
    }
}

// googletest builds a new fixture object for each test, so each one starts with its own empty
// directory. A declared file counts as existing only if the test wrote it first.
class DriftRoot : public ::testing::Test {
protected:
    std::string root() const { return dir_.path().string(); }
    // Only the root is filled in. The package.json, Cargo and pyproject parts stay absent, and a
    // test switches on just the part it needs with emplace().
    ManifestSummary manifest() const {
        ManifestSummary summary;
        summary.root = root();
        return summary;
    }
    // `fill` is a plain function pointer, so only lambdas without captures can be passed.
    // emplace() creates the package part before `fill` receives a reference to it.
    ManifestSummary with_package(void (*fill)(PackageJsonSummary&)) const {
        ManifestSummary summary = manifest();
        fill(summary.package_json.emplace());
        return summary;
    }
    testing::TempDir dir_;
};

TEST_F(DriftRoot, ManifestPathsResolveBelowTheRoot) {
    dir_.write("src/main.js", "");
    // Outer blanks and every leading "./" are dropped, so " ././src/main.js " becomes
    // "src/main.js". The drift check depends on this form to match declared paths with the paths
    // of code entry points.
    const std::optional<ResolvedManifestPath> dotted = resolve_manifest_path(root(), " ././src/main.js ");
    ASSERT_TRUE(dotted);
    EXPECT_EQ(dotted->path, "src/main.js");
    EXPECT_TRUE(dotted->exists);
    // A path that cannot name one file gives no result at all: blank text, the wildcards `*` and
    // `?`, and a name with a colon such as "node:fs". This differs from a resolved path whose file
    // is missing.
    for (const char* refused : {"", "   ", "dist/*.js", "a?.js", "node:fs"}) {
        EXPECT_FALSE(resolve_manifest_path(root(), refused)) << refused;
    }
    // An absolute path is still resolved. It comes back unchanged instead of relative to the root,
    // and the missing file shows only in `exists`.
    const std::optional<ResolvedManifestPath> outside = resolve_manifest_path(root(), "/nonexistent/x.js");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->path, "/nonexistent/x.js");
    EXPECT_FALSE(outside->exists);
}

// Comparing the whole summary, not just one list, also proves that the three declared lists stay
// empty when there is nothing declared.
TEST_F(DriftRoot, NoManifestsMakesEveryCodeEntryPointCodeOnly) {
    const std::vector<EntrypointSummary> code = {{"a.py", {"main"}}, {"b.rs", {"main"}}};
    const snapshot::EntrypointDriftSummary drift = compute_entrypoint_drift({}, code);
    snapshot::EntrypointDriftSummary expected;
    expected.code_only_entrypoints = code;
    EXPECT_EQ(drift, expected);
}

TEST_F(DriftRoot, PackageDeclarationsAreClassified) {
    // These two files are the only declared ones on disk, which separates "declared without
    // marker" from "declared but missing" in the lists below.
    dir_.write("src/main.js", "");
    dir_.write("lib/index.js", "");
    // Each declaration aims at one outcome. `main` exists and has a code entry, so it appears in
    // no list; `module` exists without one; `types` and the bin `gone` are missing; the two
    // exports and the blank bin cannot be resolved.
    const ManifestSummary manifest = with_package([](PackageJsonSummary& package) {
        package.main = "./src/main.js";
        package.module = "lib/index.js";
        package.types = "types/index.d.ts";
        package.exports = {{"./wild", "dist/*.js"}, {"./node", "node:fs"}};
        package.bin = {{"blank", "  "}, {"gone", "bin/gone.js"}};
    });
    // "src/main.js" is covered by the declared "./src/main.js" once that is resolved.
    // "scripts/run.js" is declared nowhere and must come out as code only.
    const std::vector<EntrypointSummary> code = {{"src/main.js", {"main"}}, {"scripts/run.js", {"main"}}};
    const snapshot::EntrypointDriftSummary drift = compute_entrypoint_drift({manifest}, code);
    EXPECT_EQ(drift.declared_missing,
              (std::vector<EntrypointDriftItem>{{"package.json:types", "types/index.d.ts", "types entry (non-runtime)"},
                                                {"package.json:bin:gone", "bin/gone.js", js_note}}));
    EXPECT_EQ(drift.declared_without_marker,
              (std::vector<EntrypointDriftItem>{{"package.json:module", "lib/index.js", js_note}}));
    EXPECT_EQ(drift.declared_unresolved, (std::vector<EntrypointDriftItem>{
                                             {"package.json:exports:./wild", "dist/*.js", "unresolved manifest path"},
                                             {"package.json:exports:./node", "node:fs", "unresolved manifest path"},
                                             {"package.json:bin:blank", "  ", "unresolved manifest path"}}));
    EXPECT_EQ(drift.code_only_entrypoints, (std::vector<EntrypointSummary>{{"scripts/run.js", {"main"}}}));
}

// Items are kept per declaration, not per file: `main` and `module` name the same missing path,
// and each has its own marker to report.
TEST_F(DriftRoot, AMissingFileDeclaredTwiceIsListedTwice) {
    const snapshot::EntrypointDriftSummary drift =
        compute_entrypoint_drift({with_package([](PackageJsonSummary& package) {
                                     package.main = "dist/x.js";
                                     package.module = "dist/x.js";
                                 })},
                                 {});
    EXPECT_EQ(drift.declared_missing.size(), 2u);
}

// Cargo has explicit paths, conventional paths and workspace members. The first part mixes them to
// show which explicit values switch off a convention; the second part declares nothing and gets
// the conventions alone.
TEST_F(DriftRoot, CargoDeclarations) {
    dir_.write("src/lib.rs", "");
    dir_.write("src/main.rs", "");
    dir_.write("src/bin/plain.rs", "");
    dir_.write("crates/a/Cargo.toml", "");
    dir_.write("crates/a/src/lib.rs", "");
    dir_.write("crates/a/src/main.rs", "");
    ManifestSummary with_targets = manifest();
    snapshot::CargoTomlSummary& cargo = with_targets.cargo_toml.emplace();
    // crates/a has a manifest and both source files, so it yields a lib and a bin item.
    // crates/none does not exist and yields nothing, not even a missing item.
    cargo.workspace_members = {"crates/a", "crates/none"};
    // The wildcard cannot be resolved, yet setting a lib path is enough to suppress the default
    // lib. That is why the existing src/lib.rs is absent from the list without markers.
    cargo.lib_path = "src/*.rs";
    // A bin without a path is looked up by name: "plain" becomes src/bin/plain.rs, which exists
    // and has a code entry, so it is not reported. Listing bins also keeps the default src/main.rs
    // out of the result.
    cargo.bins = {{"plain", std::nullopt}, {"tool", "src/tool.rs"}};
    const snapshot::EntrypointDriftSummary drift =
        compute_entrypoint_drift({with_targets}, {{"src/bin/plain.rs", {"main"}}});
    EXPECT_EQ(drift.declared_missing, (std::vector<EntrypointDriftItem>{{"Cargo.toml:bin:tool", "src/tool.rs", {}}}));
    EXPECT_EQ(drift.declared_without_marker,
              (std::vector<EntrypointDriftItem>{{"Cargo.toml:member:crates/a:lib", "crates/a/src/lib.rs", {}},
                                                {"Cargo.toml:member:crates/a:bin", "crates/a/src/main.rs", {}}}));
    EXPECT_TRUE(drift.code_only_entrypoints.empty());

    // An empty Cargo part falls back to src/lib.rs and src/main.rs, both written at the top of
    // this test. Neither has a code entry here, so both are listed with `default` markers and
    // without a note.
    ManifestSummary conventional = manifest();
    conventional.cargo_toml.emplace();
    EXPECT_EQ(compute_entrypoint_drift({conventional}, {}).declared_without_marker,
              (std::vector<EntrypointDriftItem>{{"Cargo.toml:lib:default", "src/lib.rs", {}},
                                                {"Cargo.toml:bin:default", "src/main.rs", {}}}));
}

// The summary carries only script and group names, with no path to check on disk. Every such name
// is therefore reported as unresolved, with a note that tells the two kinds apart.
TEST_F(DriftRoot, PyprojectNamesAreNeverResolved) {
    ManifestSummary with_pyproject = manifest();
    with_pyproject.pyproject_toml.emplace();
    with_pyproject.pyproject_toml->scripts = {"serve"};
    with_pyproject.pyproject_toml->entry_points = {"plugins"};
    EXPECT_EQ(compute_entrypoint_drift({with_pyproject}, {}).declared_unresolved,
              (std::vector<EntrypointDriftItem>{
                  {"pyproject.toml:scripts", "serve", "script entry (no path mapping)"},
                  {"pyproject.toml:entry-points", "plugins", "entry-point group (no path mapping)"}}));
}

}  // namespace
}  // namespace corv::analyzer
