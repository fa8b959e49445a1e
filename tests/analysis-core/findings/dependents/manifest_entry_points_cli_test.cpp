// Files that manifests below the top declare, and the modules of a
// pyproject's scripts and entry points, as a user meets them: `corv impact`
// says their dependents are unknown and names the manifest, and neither the
// leaves of `corv hotspots` nor the orphans of `corv zombie` list them.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// Runs the command line over one shared workspace of manifests and sources and compares what it
// prints on standard output. Most cases come from impact_case, which can state the full output;
// the others are written out in kCases and look for a fragment. Each case gets its own copy of
// kWorkspace, where declared files sit beside undeclared ones such as `unused.js`, so a wrong
// verdict shows in either direction. kWorkspace must stay above kCases: both are built at start-up
// in order of definition, and kCases copies from it.
const std::vector<FixtureFile> kWorkspace = {
    {"package.json", R"({"name": "root", "private": true, "workspaces": ["packages/*"]})"},
    {"packages/p/package.json",
     R"({"name": "p", "main": "lib/main.js", "bin": {"p": "./lib/cli.js"}, )"
     R"("exports": {".": {"import": "./esm/index.mjs", "require": "./lib/main.js"}, "./extra": "./lib/extra.js"}})"},
    {"packages/p/lib/main.js", "exports.main = 1;\n"},
    {"packages/p/lib/cli.js", "console.log(1);\n"},
    {"packages/p/esm/index.mjs", "export const m = 1;\n"},
    {"packages/p/lib/extra.js", "exports.extra = 1;\n"},
    {"packages/p/lib/unused.js", "exports.u = 1;\n"},
    {"packages/q/package.json", R"({"name": "q"})"},
    {"packages/q/index.js", "exports.q = 1;\n"},
    {"pyproject.toml", "[project]\nname = \"tool\"\n[project.scripts]\ntool = \"tool.cli:main\"\n"
                       "[project.entry-points.\"tool.plugins\"]\nextra = \"tool.extra\"\n"},
    {"tool/cli.py", "def main():\n    pass\n"},
    {"tool/extra.py", "X = 1\n"},
    {"tool/unused.py", "X = 1\n"},
    {"libs/two/pyproject.toml", "[tool.poetry]\nname = \"two\"\n[tool.poetry.scripts]\ntwo = \"two.run:main\"\n"},
    {"libs/two/src/two/run.py", "def main():\n    pass\n"},
};

// The target appears in the arguments, the heading and the reason, so the whole output can be
// matched exactly. `named_by` is the manifest's path, then a space and the key that declares the
// file. `target` is copied into `args` and not moved, because `expect_stdout` reads it afterwards.
CliCase impact_case(std::string name, std::string target, std::string named_by) {
    return {.name = std::move(name),
            .args = {"--quiet", "impact", target},
            .expect_stdout = Exactly("Impact analysis for: " + target + "\n\n[i] Dependents unknown: " + target +
                                     " is an entry point named by " + named_by + "\n"),
            .files = kWorkspace};
}

// `packages/q` has an index file but no `main`, so its reason names the manifest without a key.
// "two.run:main" has to reach libs/two/src/two/run.py: the part before the colon is a module,
// looked up below the manifest's folder and its `src`. The leaves case matches the heading, both
// unused files and the closing blank line as one run of text, so a declared file slipping into
// that list would break the match.
const std::vector<CliCase> kCases = {
    impact_case("nested_bin", "packages/p/lib/cli.js", "packages/p/package.json bin"),
    impact_case("nested_main", "packages/p/lib/main.js", "packages/p/package.json main"),
    impact_case("nested_export_condition", "packages/p/esm/index.mjs", "packages/p/package.json exports"),
    impact_case("nested_export_subpath", "packages/p/lib/extra.js", "packages/p/package.json exports"),
    impact_case("nested_index_without_main", "packages/q/index.js", "packages/q/package.json"),
    impact_case("pyproject_script", "tool/cli.py", "pyproject.toml project.scripts"),
    impact_case("pyproject_entry_point_module", "tool/extra.py", "pyproject.toml project.entry-points.tool.plugins"),
    impact_case("poetry_script_src_layout", "libs/two/src/two/run.py", "libs/two/pyproject.toml tool.poetry.scripts"),
    {.name = "undeclared_file_is_still_safe",
     .args = {"--quiet", "impact", "packages/p/lib/unused.js"},
     .expect_stdout = Contains("[OK] No files depend on this file. Safe to remove.\n"),
     .files = kWorkspace},
    {.name = "json_reason",
     .args = {"--quiet", "--json", "impact", "packages/p/lib/cli.js"},
     .expect_stdout = Contains("  \"safe_to_delete\": false,\n  \"reason\": \"packages/p/lib/cli.js is an entry point "
                               "named by packages/p/package.json bin\"\n}\n"),
     .files = kWorkspace},
    {.name = "leaves_leave_declared_files_out",
     .args = {"--quiet", "hotspots", "--leaves"},
     .expect_stdout = Contains("LEAF (0 importers):\n        packages/p/lib/unused.js\n        tool/unused.py\n\n"),
     .files = kWorkspace},
};
CORV_CLI_CASES(CorvManifestEntryPoints, kCases);

}  // namespace
}  // namespace corv::testing
