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
    struct Case {
        const char* name;
        const char* text;
        PackageJsonSummary expected;
    };
    const std::vector<Case> cases = {
        {"empty_array", "[]", {}},
        {"exports_string_and_bin_string",
         R"({"name": "app", "exports": "./index.js", "bin": "cli.js"})",
         {.name = "app", .exports = {{".", "./index.js"}}, .bin = {{"app", "cli.js"}}}},
        {"bin_string_without_name", R"({"name": 3, "bin": "cli.js"})", {.bin = {{"bin", "cli.js"}}}},
        {"exports_object_in_name_order",
         R"({"exports": {"./b": {"require": "./b.cjs", "default": "./b.js"}, "./a": "./a.js", "./n": 5,
                         "./x": {"import": {"node": "./x.mjs"}, "require": "./x.cjs"}}})",
         {.exports = {{"./a", "./a.js"}, {"./b", "./b.cjs"}}}},
        {"bin_object_strings_only", R"({"bin": {"z": "z.js", "a": "a.js", "n": null}})",
         {.bin = {{"a", "a.js"}, {"z", "z.js"}}}},
        {"workspaces_object_packages", R"({"workspaces": {"packages": ["b", 1, "a"]}})", {.workspaces = {"b", "a"}}},
        {"workspaces_object_without_packages", R"({"workspaces": {"nohoist": ["x"]}})", {}},
        {"workspaces_array", R"({"workspaces": ["pkgs/*", false]})", {.workspaces = {"pkgs/*"}}},
        {"types_number_hides_typings", R"({"types": 1, "typings": "a.d.ts"})", {}},
        {"typings_when_types_missing", R"({"typings": "a.d.ts"})", {.types = "a.d.ts"}},
        {"scripts_sorted_and_plain_members",
         R"({"type": "module", "main": "m.js", "module": "m.mjs", "packageManager": "pnpm@9",
             "scripts": {"test": "x", "build": "y", "Zed": "z"}})",
         {.package_type = "module", .main = "m.js", .module = "m.mjs", .scripts = {"Zed", "build", "test"},
          .package_manager = "pnpm@9"}},
    };
    for (const Case& c : cases) {
        const std::optional<PackageJsonSummary> summary = summarize_package_json(c.text);
        ASSERT_TRUE(summary) << c.name;
        EXPECT_EQ(*summary, c.expected) << c.name;
    }
    EXPECT_FALSE(summarize_package_json("{ not json"));
}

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
    EXPECT_EQ(*summary, (snapshot::PyProjectSummary{.project_name = "svc",
                                                     .poetry_name = "svc-poetry",
                                                     .scripts = {"admin", "build", "serve"},
                                                     .entry_points = {"console_scripts", "plugins"}}));
}

class ManifestRoot : public ::testing::Test {
protected:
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

TEST_F(ManifestRoot, ABrokenManifestLeavesOnlyItsOwnSummaryAbsent) {
    dir_.write("package.json", R"({"name": "web"})");
    dir_.write("Cargo.toml", "[package]\nname = \"core\"\n");
    dir_.write("pyproject.toml", "[project\nname = ");
    const snapshot::ManifestSummary summary = summarize_manifests(dir_.path());
    EXPECT_EQ(summary.package_json->name, "web");
    EXPECT_EQ(summary.cargo_toml->package_name, "core");
    EXPECT_FALSE(summary.pyproject_toml);
}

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
    EXPECT_EQ(cargo.workspace_members.size(), 7u);
    EXPECT_EQ(cargo.workspace_default_members, std::vector<std::string>{"crates/a"});
    EXPECT_EQ(cargo.lib_path, "src/lib.rs");
    EXPECT_EQ(cargo.bins, (std::vector<snapshot::CargoBinSummary>{{"tool", "src/bin/tool.rs"}, {"plain", std::nullopt}}));
    EXPECT_EQ(cargo.features, (std::vector<std::string>{"alpha", "zeta"}));
    EXPECT_EQ(cargo.crate_roots, (std::vector<std::string>{root() + "/crates/a/src", root() + "/crates/b", root() + "/src"}));
}

TEST_F(ManifestRoot, AMemberLinkedOutsideTheRootAddsNoCrateRoot) {
    dir_.write("Cargo.toml", "[workspace]\nmembers = [\"linked\"]\n");
    outside_.write("Cargo.toml", "");
    fs::create_directory_symlink(outside_.path(), dir_.path() / "linked");
    EXPECT_EQ(summarize_manifests(dir_.path()).cargo_toml->crate_roots, std::vector<std::string>{root()});
}

TEST(CrateRoots, CollectedSortedWithoutRepeats) {
    snapshot::ManifestSummary a{.root = "a", .cargo_toml = snapshot::CargoTomlSummary{.crate_roots = {"/r/b", "/r/a"}}};
    snapshot::ManifestSummary b{.root = "b", .cargo_toml = snapshot::CargoTomlSummary{.crate_roots = {"/r/a"}}};
    snapshot::ManifestSummary none{.root = "c"};
    EXPECT_EQ(collect_crate_roots({a, none, b}), (std::vector<std::string>{"/r/a", "/r/b"}));
}

}  // namespace
}  // namespace corv::analyzer
