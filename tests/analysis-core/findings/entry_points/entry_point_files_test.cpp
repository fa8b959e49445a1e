// Which files count as entry points: named by a manifest (at the top or in
// a folder), loaded by a page, recorded by the scan, or found by a tool by
// their name; every other file is none.
#include "findings/entry_points/entry_point_files.h"

#include <gtest/gtest.h>

#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

// Builds one snapshot that names files in many ways and asks which paths then count as entry
// points. The fixture combines package and Cargo manifests, declared targets, a page with scripts,
// a recorded entry point and a marked file. EntryPointFiles is constructed from that snapshot; one
// test asks it about a table of paths, another asks what declares a path. The page check at the
// end works on single files without the fixture.
snapshot::FileAnalysis file(std::string path) { return new_file_analysis(std::move(path)); }

// Paths asked about later are relative to the root /w/app, while manifest roots are absolute. So
// dist/entry.js named by the manifest at /w/app/packages/ui becomes packages/ui/dist/entry.js, and
// plain dist/entry.js is no entry point.
snapshot::Snapshot fixture() {
    snapshot::Snapshot snapshot;
    snapshot.metadata.roots = {"/w/app"};
    snapshot::PackageJsonSummary top;
    top.main = "./src/main";
    top.module = "esm/index.mjs";
    top.bin = {{"tool", "bin/tool.js"}};
    // The folder export "./lib" covers lib/index.js but not lib/other.js, and the "*" pattern
    // makes no file an entry point, so features/a.js stays out.
    top.exports = {{".", "./lib"}, {"./features/*", "./features/*.js"}};
    snapshot::PackageJsonSummary nested;
    nested.main = "dist/entry.js";
    snapshot::CargoTomlSummary cargo;
    cargo.lib_path = "crates/core.rs";
    // With no main given, the index file beside this manifest counts: packages/cli/index.js does,
    // packages/cli/lib/index.js does not. The top manifest names a main, so the top index.js is
    // none.
    snapshot::PackageJsonSummary without_main;
    snapshot::PackageJsonSummary outside;
    // This manifest lies outside the root, so its main must not turn into src/outside.js inside
    // the project.
    outside.main = "src/outside.js";
    const auto manifest_at = [](std::string root, snapshot::PackageJsonSummary package) {
        snapshot::ManifestSummary summary;
        summary.root = std::move(root);
        summary.package_json = std::move(package);
        return summary;
    };
    snapshot.metadata.manifest_summary = {manifest_at("/w/app", top), manifest_at("/w/app/packages/ui", nested),
                                          manifest_at("/w/app/packages/cli", without_main),
                                          manifest_at("/elsewhere", outside)};
    // The Cargo summary must land on the manifest at /w/app, which is first in the list; its
    // library is then found as crates/core.rs.
    snapshot.metadata.manifest_summary.front().cargo_toml = cargo;
    snapshot.metadata.entrypoints = {{.path = "./scripts/run.ts", .kinds = {"main"}}};
    // Targets start from the declaring file's folder: "../shared/x.mjs" in packages/p gives
    // packages/shared/x.mjs, while "../../../out.js" climbs above the root and is dropped. Python
    // targets lose the part after ":", the bracketed extra and outer spaces, so " tool.extra
    // [fast]" gives tool/extra.py. The module with a leading dot names no file.
    snapshot.metadata.declared_entry_points = {
        {"packages/p/package.json", "bin", "./bin/p.js"},
        {"packages/p/package.json", "exports", "../shared/x.mjs"},
        {"packages/p/package.json", "exports", "../../../out.js"},
        {"packages/q/package.json", "", "index"},
        {"pyproject.toml", "project.scripts", "tool.cli:main"},
        {"pyproject.toml", "project.entry-points.tool.plugins", " tool.extra [fast]"},
        {"libs/two/pyproject.toml", "tool.poetry.scripts", "two.plug:go"},
        {"libs/two/pyproject.toml", "tool.poetry.scripts", ".bad:go"},
    };

    snapshot::FileAnalysis page = file("web/index.html");
    // Script paths start from the page's folder, or from the root after a leading "/". So
    // "../boot.js?v=2" gives boot.js with its query cut, while the https source and the one
    // climbing above the root give nothing.
    for (const char* src : {"../boot.js?v=2", "/assets/app.js", "https://cdn.example/x.js", "./../../up.js", "chunk"}) {
        snapshot::ImportEntry script;
        script.source = src;
        page.imports.push_back(std::move(script));
    }
    // This sets the path on the "chunk" import, so that source has to stay last in the list above.
    // The resolved path is what makes web/chunk.js an entry point.
    page.imports.back().resolved_path = "web/chunk.js";
    snapshot::FileAnalysis manifest = file("tools/Cargo.toml");
    snapshot::CargoTarget target;
    // The target's path is absolute and must be cut to tools/go.rs to match.
    target.path = "/w/app/tools/go.rs";
    manifest.cargo_targets = {target};
    snapshot::FileAnalysis marked = file("svc/serve.py");
    marked.entry_points = {"main"};
    snapshot.files = {page, manifest, marked};
    return snapshot;
}

struct EntryCase {
    std::string path;
    bool entry;
};

class EntryPointFilesCases : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryPointFilesCases, NamedFilesAreEntryPoints) {
    // Both objects are built once and shared by the cases; the snapshot comes first so that it
    // exists before the entry points and is destroyed after them.
    static const snapshot::Snapshot snapshot = fixture();
    static const EntryPointFiles entries(snapshot);
    // The cases are numbered rather than named, so the message adds the path to tell which one
    // failed.
    EXPECT_EQ(entries.contains(GetParam().path), GetParam().entry) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryPointFilesCases,
    ::testing::Values(
        // Manifests: an extensionless main, a folder export, a nested root.
        EntryCase{"src/main.js", true}, EntryCase{"./src/main.ts", true}, EntryCase{"esm/index.mjs", true},
        EntryCase{"bin/tool.js", true}, EntryCase{"lib/index.js", true}, EntryCase{"lib/other.js", false},
        EntryCase{"features/a.js", false}, EntryCase{"packages/ui/dist/entry.js", true},
        EntryCase{"dist/entry.js", false}, EntryCase{"index.js", false}, EntryCase{"packages/cli/index.js", true},
        EntryCase{"packages/cli/lib/index.js", false}, EntryCase{"crates/core.rs", true},
        EntryCase{"src/outside.js", false},
        // Manifests below the top: package.json targets and index files,
        // pyproject modules in flat and src layouts.
        EntryCase{"packages/p/bin/p.js", true}, EntryCase{"bin/p.js", false},
        EntryCase{"packages/shared/x.mjs", true}, EntryCase{"out.js", false},
        EntryCase{"packages/q/index.ts", true}, EntryCase{"packages/q/lib/index.ts", false},
        EntryCase{"tool/cli.py", true}, EntryCase{"src/tool/cli.py", true}, EntryCase{"tool/cli/__init__.py", true},
        EntryCase{"tool/other.py", false}, EntryCase{"tool/extra.py", true},
        EntryCase{"libs/two/src/two/plug.py", true}, EntryCase{"two/plug.py", false},
        EntryCase{"libs/two/bad.py", false},
        // Pages, recorded entry points, Cargo targets.
        EntryCase{"boot.js", true}, EntryCase{"assets/app.js", true}, EntryCase{"web/chunk.js", true},
        EntryCase{"x.js", false}, EntryCase{"up.js", false}, EntryCase{"scripts/run.ts", true},
        EntryCase{"svc/serve.py", true}, EntryCase{"tools/go.rs", true},
        // Names tools look for.
        EntryCase{"x/src/lib.rs", true}, EntryCase{"src/main.rs", true}, EntryCase{"build.rs", true},
        EntryCase{"src/bin/extra.rs", true}, EntryCase{"other/bin/extra.rs", false},
        EntryCase{"tests/integration.rs", true}, EntryCase{"crates/core/benches/speed.rs", true},
        EntryCase{"examples/demo.rs", true}, EntryCase{"tests/common/mod.rs", false}, EntryCase{"cmd/main.go", true},
        EntryCase{"cmd/serve.go", false},
        EntryCase{"pkg/__init__.py", true}, EntryCase{"pkg/__main__.py", true}, EntryCase{"manage.py", true},
        EntryCase{"setup.py", true}, EntryCase{"src/util.rs", false}, EntryCase{"pkg/views.py", false}));

// The answer has three forms: the declaring file with its key when it has one, an empty string for
// an entry point that no file declares, and no value for a path that is no entry point. For
// packages/q the key is empty, so the manifest's path stands alone without a trailing space.
TEST(EntryPointFiles, NamesWhatDeclaresTheFile) {
    const snapshot::Snapshot snapshot = fixture();
    const EntryPointFiles entries(snapshot);
    EXPECT_EQ(entries.named_by("packages/p/bin/p.js"), "packages/p/package.json bin");
    EXPECT_EQ(entries.named_by("packages/q/index.js"), "packages/q/package.json");
    EXPECT_EQ(entries.named_by("src/tool/cli.py"), "pyproject.toml project.scripts");
    EXPECT_EQ(entries.named_by("src/main.js"), "package.json main");
    EXPECT_EQ(entries.named_by("web/chunk.js"), "web/index.html");
    EXPECT_EQ(entries.named_by("tools/go.rs"), "tools/Cargo.toml");
    EXPECT_EQ(entries.named_by("scripts/run.ts"), "");
    EXPECT_EQ(entries.named_by("x/src/lib.rs"), "");
    EXPECT_EQ(entries.named_by("src/util.rs"), std::nullopt);
}

TEST(EntryPointFiles, OnlyHtmlFilesArePages) {
    EXPECT_TRUE(is_page(file("web/index.html")));
    EXPECT_TRUE(is_page(file("a.htm")));
    EXPECT_FALSE(is_page(file("a.js")));
    EXPECT_FALSE(is_page(file("README.md")));
}

}  // namespace
}  // namespace corv::analyzer::findings
