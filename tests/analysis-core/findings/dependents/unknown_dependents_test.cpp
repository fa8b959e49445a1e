// When the import graph cannot tell what depends on a file: by its language,
// its name, the snapshot's entry points and the manifests' targets, the
// files a framework or a tool loads by path, and unresolved imports that
// could name it.
#include "findings/dependents/unknown_dependents.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

// Builds snapshots in memory and checks what UnknownDependents says about a file: a reason why its
// dependents cannot be known, or nothing when the import graph's answer stands. The first test
// fills one snapshot with entry points, manifests, importers and a Cargo target, and then asks
// about each VerdictCase in a table. The files asked about are made on the spot and are not in the
// snapshot, so a verdict rests on their path, language and exports, set against what the snapshot
// names. The later tests cover imports of a vanished file and the printed line.
struct VerdictCase {
    std::string path;
    std::string language;
    std::optional<std::string> reason;
    bool exports = false;
};

// The Unknown resolution is what makes an import a possible match for a file. The line number
// comes back in the reason after the importer's path, as in "web/app.ts:3".
snapshot::ImportEntry open_import(std::string source, std::uint64_t line) {
    snapshot::ImportEntry entry;
    entry.source = std::move(source);
    entry.line = line;
    entry.resolution = snapshot::ImportResolution::Unknown;
    return entry;
}

TEST(UnknownDependents, EveryReason) {
    snapshot::Snapshot snapshot;
    // Recorded in the snapshot and not by a manifest, so the reason for this file ends at "is an
    // entry point" with no "named by".
    snapshot.metadata.entrypoints.push_back({"src/server.ts", {"node_main"}});
    snapshot::ManifestSummary manifest;
    // `emplace()` creates the optional section that the next lines reach through `->`, so it has
    // to come first. The target keeps its leading "./" while the table asks for "lib/index.js", so
    // the two spellings must compare equal.
    manifest.package_json.emplace().main = "./lib/index.js";
    manifest.package_json->bin.push_back({"tool", "bin/tool.js"});
    manifest.package_json->types = "types/public.d.ts";
    manifest.package_json->exports.push_back({"./extra", "./lib/extra.js"});
    manifest.cargo_toml.emplace().bins.push_back({"cli", "src/bin/cli.rs"});
    snapshot.metadata.manifest_summary.push_back(manifest);
    // Targets are relative to the folder of their manifest: "./lib/cli.js" in packages/p means
    // packages/p/lib/cli.js. "tool.cli:main" is a module and a function, and the table expects it
    // to match src/tool/cli.py, so a `src` folder in front is accepted.
    snapshot.metadata.declared_entry_points = {{"packages/p/package.json", "bin", "./lib/cli.js"},
                                               {"pyproject.toml", "project.scripts", "tool.cli:main"}};
    snapshot::FileAnalysis app = new_file_analysis("web/app.ts");
    app.language = "typescript";
    // Taken literally this path leads to helpers/helper, yet src/helper.ts is expected to match:
    // the last part of the import is compared with the file's stem, and the folders are not.
    app.imports.push_back(open_import("../helpers/helper", 3));
    // The query has to be cut off before the stem `worker` is taken, while the reason still quotes
    // the import in full.
    app.imports.push_back(open_import("./worker?worker&type=module", 4));
    // Names a folder: lib/widgets/index.ts matches through its parent folder, since its own stem
    // is `index`.
    app.imports.push_back(open_import("../widgets", 5));
    // The dot belongs to the name and starts no extension. Cutting at it would leave `view`, and
    // web/view.service.ts would no longer match.
    app.imports.push_back(open_import("./view.service", 6));
    // A counterexample: its name equals the stem of src/os.py, but its resolution is settled, and
    // that file is expected to get no reason.
    snapshot::ImportEntry stdlib = open_import("os", 1);
    stdlib.resolution = snapshot::ImportResolution::Stdlib;
    app.imports.push_back(stdlib);
    snapshot.files.push_back(app);
    // Python and Rust separate the parts of a module path with "." and "::", so the last parts
    // here are `user` and `client`.
    for (const auto& [path, language, source] : {std::tuple{"py/app.py", "python", "..models.user"},
                                                 std::tuple{"rs/run.rs", "rust", "crate::net::client"}}) {
        snapshot::FileAnalysis importer = new_file_analysis(path);
        importer.language = language;
        importer.imports.push_back(open_import(source, 2));
        snapshot.files.push_back(importer);
    }
    // An unresolved import in a page gives a firmer verdict than one in a script: web/boot.js,
    // found relative to the page's folder, is called an entry point named by the page, not a file
    // the import "may name".
    snapshot::FileAnalysis page = new_file_analysis("web/index.html");
    page.language = "html";
    page.imports.push_back(open_import("./boot.js", 9));
    snapshot.files.push_back(page);
    // Cargo targets carry absolute paths. Taking this root off "/w/repo/checks/smoke.rs" gives the
    // "checks/smoke.rs" that the table asks about.
    snapshot.metadata.roots = {"/w/repo"};
    snapshot::FileAnalysis cargo = new_file_analysis("Cargo.toml");
    cargo.cargo_targets.push_back({.name = "smoke", .kind = snapshot::CargoTargetKind::test,
                                   .path = "/w/repo/checks/smoke.rs", .crate_root = "/w/repo"});
    snapshot.files.push_back(cargo);

    // Some rows fix which reason wins: cmd/main.go is called an entry point although go imports
    // are not resolved. Others sit in pairs around a limit. src/globals.d.ts has no exports and is
    // ambient, while src/api.d.ts has one and is not; app/dashboard/layout.tsx is a route file,
    // while src/components/page.tsx shows that a route-like name alone is not enough.
    // data/config.yaml has no language, so "yaml" has to come from its extension.
    const std::vector<VerdictCase> cases = {
        {"src/util.ts", "typescript", std::nullopt},
        {"src/App.svelte", "svelte", std::nullopt},
        {"pkg/mod.py", "python", std::nullopt},
        {"src/a.rs", "rust", std::nullopt},
        {"lib/x.dart", "dart", std::nullopt},
        {"sub/sub.go", "go", "go imports are not resolved to files"},
        {"Sources/App/View.swift", "swift", "swift imports are not resolved to files"},
        {"app/models/user.rb", "ruby", "ruby imports are not resolved to files"},
        {"docs/guide.md", "markdown", "markdown imports are not resolved to files"},
        {"data/config.yaml", "", "yaml imports are not resolved to files"},
        // Entry points: by name, recorded, named by a manifest or a page, Cargo's folders.
        {"cmd/main.go", "go", "cmd/main.go is an entry point"},
        {"src/lib.rs", "rust", "src/lib.rs is an entry point"},
        {"build.rs", "rust", "build.rs is an entry point"},
        {"tool/__main__.py", "python", "tool/__main__.py is an entry point"},
        {"manage.py", "python", "manage.py is an entry point"},
        {"pkg/__init__.py", "python", "pkg/__init__.py is an entry point"},
        {"src/server.ts", "typescript", "src/server.ts is an entry point"},
        {"lib/index.js", "javascript", "lib/index.js is an entry point named by package.json main"},
        {"bin/tool.js", "javascript", "bin/tool.js is an entry point named by package.json bin"},
        {"lib/extra.js", "javascript", "lib/extra.js is an entry point named by package.json exports"},
        {"web/boot.js", "javascript", "web/boot.js is an entry point named by web/index.html"},
        {"types/public.d.ts", "typescript", "types/public.d.ts is an entry point named by package.json types", true},
        {"src/bin/cli.rs", "rust", "src/bin/cli.rs is an entry point named by Cargo.toml bin"},
        {"tests/integration.rs", "rust", "tests/integration.rs is an entry point"},
        {"crates/core/benches/speed.rs", "rust", "crates/core/benches/speed.rs is an entry point"},
        {"examples/demo.rs", "rust", "examples/demo.rs is an entry point"},
        {"checks/smoke.rs", "rust", "checks/smoke.rs is an entry point named by Cargo.toml"},
        {"src/tests.rs", "rust", std::nullopt},
        // Declared by manifests below the top, and by a pyproject's scripts.
        {"packages/p/lib/cli.js", "javascript", "packages/p/lib/cli.js is an entry point named by packages/p/package.json bin"},
        {"packages/p/lib/other.js", "javascript", std::nullopt},
        {"src/tool/cli.py", "python", "src/tool/cli.py is an entry point named by pyproject.toml project.scripts"},
        {"tool/other.py", "python", std::nullopt},
        // Loaded by path: ambient declarations and route files.
        {"src/globals.d.ts", "typescript", "src/globals.d.ts is an ambient declaration file"},
        {"src/api.d.ts", "typescript", std::nullopt, true},
        {"src/routes/blog/+page.svelte", "svelte", "src/routes/blog/+page.svelte is a route file the framework loads by path"},
        {"app/dashboard/layout.tsx", "typescript", "app/dashboard/layout.tsx is a route file the framework loads by path"},
        {"src/components/page.tsx", "typescript", std::nullopt},
        // Unresolved imports that could name the file, by stem or index folder.
        {"src/helper.ts", "typescript", "unresolved import '../helpers/helper' in web/app.ts:3 may name this file"},
        {"web/worker.ts", "typescript", "unresolved import './worker?worker&type=module' in web/app.ts:4 may name this file"},
        {"lib/widgets/index.ts", "typescript", "unresolved import '../widgets' in web/app.ts:5 may name this file"},
        {"web/view.service.ts", "typescript", "unresolved import './view.service' in web/app.ts:6 may name this file"},
        {"src/os.py", "python", std::nullopt},
        {"lib/user.py", "python", "unresolved import '..models.user' in py/app.py:2 may name this file"},
        {"src/net/client.rs", "rust", "unresolved import 'crate::net::client' in rs/run.rs:2 may name this file"},
    };
    const UnknownDependents unknown(snapshot);
    for (const VerdictCase& test_case : cases) {
        snapshot::FileAnalysis file = new_file_analysis(test_case.path);
        file.language = test_case.language;
        // The ambient declaration rule depends on whether there are exports, not on what they are,
        // so one blank symbol will do.
        if (test_case.exports) file.exports.emplace_back();
        const std::optional<UnknownReason> found = unknown.reason(file);
        // Both sides are optionals, so a missing reason and a wrong text fail in the same
        // comparison. The explicit type is needed because a string and `nullopt` have no common
        // type for the conditional.
        EXPECT_EQ(found ? std::optional<std::string>(found->text) : std::nullopt, test_case.reason) << test_case.path;
        if (found) {
            // This flag marks the other kind of reason, tested below, where imports point at a
            // file that is gone.
            EXPECT_FALSE(found->names_missing_file) << test_case.path;
        }
    }
}

// Neither import resembles the name `renamed`; what links them to the file is the folder. './old'
// from src/a.ts and '../old.js' from src/deep/b.ts both lead to src/old, with and without an
// extension, so src/renamed.ts is told of 2 imports. lib/other.ts lies in another folder and gets
// no reason.
TEST(UnknownDependents, ImportsOfAMissingFileBesideIt) {
    // src/old.ts was renamed to src/renamed.ts; two imports still name the old file.
    snapshot::Snapshot snapshot;
    for (const char* path : {"src/a.ts", "src/deep/b.ts"}) {
        snapshot::FileAnalysis importer = new_file_analysis(path);
        importer.language = "typescript";
        // `path` is a `const char*`, so it is turned into a string first; a bare `==` would
        // compare addresses.
        importer.imports.push_back(open_import(std::string(path) == "src/a.ts" ? "./old" : "../old.js", 2));
        snapshot.files.push_back(importer);
    }
    snapshot::FileAnalysis renamed = new_file_analysis("src/renamed.ts");
    renamed.language = "typescript";
    const UnknownDependents unknown(snapshot);
    // Both imports are counted but one is quoted, the one from the importer that comes first in
    // the snapshot.
    EXPECT_EQ(unknown.reason(renamed),
              (UnknownReason{"2 imports name a file that no longer exists: './old' in src/a.ts:2", true}));
    snapshot::FileAnalysis elsewhere = new_file_analysis("lib/other.ts");
    elsewhere.language = "typescript";
    EXPECT_EQ(unknown.reason(elsewhere), std::nullopt);
}

// The flag selects the opening. Left at its default, the reason follows "Dependents unknown:";
// when it is true, the reason stands directly after "[i]", as it is a full statement by itself.
TEST(UnknownDependents, LineReplacesTheSafeVerdict) {
    EXPECT_EQ(unknown_dependents_line({"go imports are not resolved to files"}),
              "[i] Dependents unknown: go imports are not resolved to files\n");
    EXPECT_EQ(unknown_dependents_line({"1 imports name a file that no longer exists: './old' in src/a.ts:2", true}),
              "[i] 1 imports name a file that no longer exists: './old' in src/a.ts:2\n");
}

}  // namespace
}  // namespace corv::analyzer::findings
