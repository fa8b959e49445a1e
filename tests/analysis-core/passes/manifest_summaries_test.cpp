// Manifest summaries: the package.json keys and their rules, the Cargo.toml
// targets and crate roots (members outside the root add none), the merged
// pyproject scripts, and manifests that are missing or do not parse.
#include <gtest/gtest.h>

#include <filesystem>

#include "passes/manifests/manifest_summaries.h"
#include "passes/manifests/package_json_summary.h"
#include "passes/manifests/pyproject_summary.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;
using snapshot::ManifestEntry;
using snapshot::PackageJsonSummary;

TEST(PackageJsonSummary, KeysAndTheirRules) {
    using Fill = void (*)(PackageJsonSummary&);
    // Each case starts from an empty summary and sets only the expected differences, so a field
    // filled by mistake fails the full comparison. `Fill` is a function pointer, which rules out
    // lambdas with captures.
    struct Case {
        const char* name;
        const char* text;
        Fill expected;  // fills what differs from an empty summary
    };
    const std::vector<Case> cases = {
        {"empty_array", "[]", [](PackageJsonSummary&) {}},
        {"exports_string_and_bin_string", R"({"name": "app", "exports": "./index.js", "bin": "cli.js"})",
         [](PackageJsonSummary& s) {
             // Short forms are expanded to pairs: a string in `exports` gets the key ".", and a
             // string in `bin` is named after the package.
             s.name = "app";
             s.exports = {{".", "./index.js"}};
             s.bin = {{"app", "cli.js"}};
         }},
        {"bin_string_without_name", R"({"name": 3, "bin": "cli.js"})",
         [](PackageJsonSummary& s) {
             // The number 3 is not a usable package name, so `name` stays empty and the bin falls
             // back to the name "bin".
             s.bin = {{"bin", "cli.js"}};
         }},
        {"exports_object_in_name_order",
         R"({"exports": {"./b": {"require": "./b.cjs", "default": "./b.js"}, "./a": "./a.js", "./n": 5,
                         "./x": {"import": {"node": "./x.mjs"}, "require": "./x.cjs"}}})",
         [](PackageJsonSummary& s) {
             // For "./b" the `require` path is chosen over `default`. "./n" is not a path and is
             // dropped. "./x" is dropped too: its `import` value is an object, and the plain
             // `require` next to it is not used instead.
             s.exports = {{"./a", "./a.js"}, {"./b", "./b.cjs"}};
         }},
        {"bin_object_strings_only", R"({"bin": {"z": "z.js", "a": "a.js", "n": null}})",
         [](PackageJsonSummary& s) {
             // Non-string values are skipped one by one without rejecting the rest, and the result
             // is ordered by name, not as written.
             s.bin = {{"a", "a.js"}, {"z", "z.js"}};
         }},
        {"workspaces_object_packages", R"({"workspaces": {"packages": ["b", 1, "a"]}})",
         [](PackageJsonSummary& s) {
             // Workspaces keep the order of the file, unlike bins and scripts, and only the number
             // between them is removed.
             s.workspaces = {"b", "a"};
         }},
        {"workspaces_object_without_packages", R"({"workspaces": {"nohoist": ["x"]}})", [](PackageJsonSummary&) {}},
        {"workspaces_array", R"({"workspaces": ["pkgs/*", false]})",
         [](PackageJsonSummary& s) { s.workspaces = {"pkgs/*"}; }},
        {"types_number_hides_typings", R"({"types": 1, "typings": "a.d.ts"})", [](PackageJsonSummary&) {}},
        {"typings_when_types_missing", R"({"typings": "a.d.ts"})", [](PackageJsonSummary& s) { s.types = "a.d.ts"; }},
        {"scripts_sorted_and_plain_members",
         R"({"type": "module", "main": "m.js", "module": "m.mjs", "packageManager": "pnpm@9",
             "scripts": {"test": "x", "build": "y", "Zed": "z"}})",
         [](PackageJsonSummary& s) {
             s.package_type = "module";
             s.main = "m.js";
             s.module = "m.mjs";
             // Sorting is by character code, which places the upper-case "Zed" before "build".
             s.scripts = {"Zed", "build", "test"};
             s.package_manager = "pnpm@9";
         }},
    };
    for (const Case& c : cases) {
        PackageJsonSummary expected;
        c.expected(expected);
        const std::optional<PackageJsonSummary> summary = summarize_package_json(c.text);
        // ASSERT keeps the next line from reading an empty optional.
        ASSERT_TRUE(summary) << c.name;
        EXPECT_EQ(*summary, expected) << c.name;
    }
    // Broken JSON gives no summary, whereas the valid but unsuitable "[]" in the table gives an
    // empty one.
    EXPECT_FALSE(summarize_package_json("{ not json"));
}

// `serve` is declared in both script tables and must appear once in the sorted result. Only names
// are kept. For entry points these are the group names, quoted or not, and never the keys `x` and
// `p` inside the groups.
TEST(PyProjectSummary, MergesPoetryScriptsAndListsEntryPointGroups) {
    const std::optional<snapshot::PyProjectSummary> summary = summarize_pyproject(R"(
[project]
name = "svc"
[project.scripts]
serve = "svc:main"
admin = "svc:admin"
[project.entry-points."console_scripts"]
x = "y"
[project.entry-points.plugins]
p = "q"
[tool.poetry]
name = "svc-poetry"
[tool.poetry.scripts]
serve = "svc:main"
build = "svc:build"
)");
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->project_name, "svc");
    EXPECT_EQ(summary->poetry_name, "svc-poetry");
    EXPECT_EQ(summary->scripts, (std::vector<std::string>{"admin", "build", "serve"}));
    EXPECT_EQ(summary->entry_points, (std::vector<std::string>{"console_scripts", "plugins"}));
}

class ManifestRoot : public ::testing::Test {
protected:
    // Crate roots are reported as canonical paths. The temporary directory may itself be reached
    // through a link, so the expected paths have to be resolved in the same way.
    std::string root() const { return fs::canonical(dir_.path()).string(); }
    testing::TempDir dir_;
    testing::TempDir outside_;
};

TEST_F(ManifestRoot, NoManifestsLeavesTheRootOnly) {
    const snapshot::ManifestSummary summary = summarize_manifests(dir_.path());
    EXPECT_EQ(summary.root, dir_.path().string());  // as given, not canonicalised
    EXPECT_FALSE(summary.package_json);
    EXPECT_FALSE(summary.cargo_toml);
    EXPECT_FALSE(summary.pyproject_toml);
}

// The unclosed table header breaks pyproject.toml alone. The other two summaries are read through
// `->` without a check, so they must be present.
TEST_F(ManifestRoot, ABrokenManifestLeavesOnlyItsOwnSummaryAbsent) {
    dir_.write("package.json", R"({"name": "web"})");
    dir_.write("Cargo.toml", "[package]\nname = \"core\"\n");
    dir_.write("pyproject.toml", "[project\nname = ");
    const snapshot::ManifestSummary summary = summarize_manifests(dir_.path());
    EXPECT_EQ(summary.package_json->name, "web");
    EXPECT_EQ(summary.cargo_toml->package_name, "core");
    EXPECT_FALSE(summary.pyproject_toml);
}

// Of seven member texts only two directories add a crate root: crates/a through its `src`, listed
// once although declared twice, and crates/b as the directory itself, because it has no `src`.
// "gone" exists but has no Cargo.toml.
TEST_F(ManifestRoot, CargoTargetsFeaturesAndCrateRoots) {
    dir_.write("Cargo.toml", R"(
[workspace]
members = ["crates/a", "crates/a", "crates/b", "crates/*", "../escape", "/etc", "gone"]
default-members = ["crates/a"]
[lib]
path = "src/lib.rs"
[[bin]]
name = "tool"
path = "src/bin/tool.rs"
[[bin]]
path = "nameless.rs"
[[bin]]
name = "plain"
[features]
zeta = []
alpha = ["zeta"]
)");
    dir_.write("src/lib.rs", "");
    dir_.write("crates/a/Cargo.toml", "");
    dir_.write("crates/a/src/lib.rs", "");
    dir_.write("crates/b/Cargo.toml", "");
    dir_.write("gone/readme", "");
    const snapshot::ManifestSummary summary = summarize_manifests(dir_.path());
    ASSERT_TRUE(summary.cargo_toml);
    const snapshot::CargoTomlSummary& cargo = *summary.cargo_toml;
    // Members are kept as written, with the repeat, the wildcard and the paths outside the root.
    // Filtering applies to the crate roots only.
    EXPECT_EQ(cargo.workspace_members.size(), 7u);
    EXPECT_EQ(cargo.workspace_default_members, std::vector<std::string>{"crates/a"});
    EXPECT_EQ(cargo.lib_path, "src/lib.rs");
    // A bin without a name is dropped, while a bin without a path is kept with the path left open.
    EXPECT_EQ(cargo.bins,
              (std::vector<snapshot::CargoBinSummary>{{"tool", "src/bin/tool.rs"}, {"plain", std::nullopt}}));
    EXPECT_EQ(cargo.features, (std::vector<std::string>{"alpha", "zeta"}));
    // The workspace root adds its own `src`, and the list is sorted by full path.
    EXPECT_EQ(cargo.crate_roots,
              (std::vector<std::string>{root() + "/crates/a/src", root() + "/crates/b", root() + "/src"}));
}

TEST_F(ManifestRoot, AMemberLinkedOutsideTheRootAddsNoCrateRoot) {
    dir_.write("Cargo.toml", "[workspace]\nmembers = [\"linked\"]\n");
    // The linked directory holds a Cargo.toml, so it would qualify as a member. Only resolving the
    // link shows that it lies outside the root. The remaining root is the project directory
    // itself, which has no `src` here.
    outside_.write("Cargo.toml", "");
    fs::create_directory_symlink(outside_.path(), dir_.path() / "linked");
    EXPECT_EQ(summarize_manifests(dir_.path()).cargo_toml->crate_roots, std::vector<std::string>{root()});
}

// emplace() must come first, since the Cargo part of a new summary is absent. The list is taken by
// value so that it can be moved into place.
snapshot::ManifestSummary with_crate_roots(std::vector<std::string> roots) {
    snapshot::ManifestSummary summary;
    summary.cargo_toml.emplace();
    summary.cargo_toml->crate_roots = std::move(roots);
    return summary;
}

// "/r/a" occurs in two summaries and comes out once. The summary without a Cargo part is passed
// over, so callers need not filter their list.
TEST(CrateRoots, CollectedSortedWithoutRepeats) {
    const snapshot::ManifestSummary a = with_crate_roots({"/r/b", "/r/a"});
    const snapshot::ManifestSummary b = with_crate_roots({"/r/a"});
    const snapshot::ManifestSummary none;
    EXPECT_EQ(collect_crate_roots({a, none, b}), (std::vector<std::string>{"/r/a", "/r/b"}));
}

}  // namespace
}  // namespace corv::analyzer
