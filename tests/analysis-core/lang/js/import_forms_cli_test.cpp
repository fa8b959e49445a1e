// The import forms real JavaScript and TypeScript code writes, as a user
// meets them: each fixture's target gets its edge from the importer, and
// `corv impact` on the target lists that importer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// Each form is a small repository written to disk, on which the real command line tool is run
// twice: once with a jq-style filter over the dependency edges, once with the impact command. The
// parameterised test takes its forms from one table, so covering a new way of importing means
// adding an entry, not code. The plain tests at the end use the same helpers for results that do
// not fit the table: the stored specifier, packages that must stay unresolved, and folders left
// out of the scan. Every run gets a temporary cache directory through its environment.
struct ImportForm {
    // Becomes the last part of the GoogleTest test name, so it must be unique in the table and
    // consist of letters, digits and underscores.
    std::string name;
    // Paths and contents of the whole repository. Configuration files such as tsconfig.json belong
    // here too, because resolution may depend on them.
    std::vector<FixtureFile> files;
    // Relative to the repository root and spelled as the tool prints it, since it is compared as
    // text with the edge's source.
    std::string importer;
    // Also relative to the root. It is pasted into a quoted string of the filter, so it must not
    // contain quotes or backslashes.
    std::string target;
    // The label expected on the edge. Plain imports, require calls and the HTML script and preload
    // tags share the default; type-only imports, the type-only re-export and dynamic imports set
    // their own.
    std::string label = "import";
};

const std::vector<ImportForm> kForms = {
    {.name = "commonjs_require",
     .files = {{"package.json", "{\"name\": \"app\"}\n"},
               {"src/main.cjs", "const util = require('./util');\nfunction again() { return require('./util').run(); }\n"},
               {"src/util.js", "exports.run = () => 1;\n"}},
     .importer = "src/main.cjs",
     .target = "src/util.js"},
    {.name = "require_template_literal_in_ts",
     .files = {{"tsconfig.json", "{}\n"},
               {"src/main.ts", "const config = require(`./config`);\n"},
               {"src/config.ts", "export const port = 1;\n"}},
     .importer = "src/main.ts",
     .target = "src/config.ts"},
    {.name = "require_resolve_and_module_require",
     .files = {{"package.json", "{\"name\": \"app\"}\n"},
               {"lib/main.js", "const path = require.resolve('./worker');\nmodule.require('./plugin');\n"},
               {"lib/worker.js", "exports.w = 1;\n"},
               {"lib/plugin.js", "exports.p = 1;\n"}},
     .importer = "lib/main.js",
     .target = "lib/worker.js"},
    {.name = "import_equals_require",
     .files = {{"tsconfig.json", "{}\n"},
               {"src/main.ts", "import legacy = require('./legacy');\nlegacy.go();\n"},
               {"src/legacy.ts", "export function go() {}\n"}},
     .importer = "src/main.ts",
     .target = "src/legacy.ts"},
    {.name = "declaration_file_target",
     .files = {{"tsconfig.json", "{}\n"},
               {"src/main.ts", "import type { User } from './types';\nexport const u: User = { id: 1 };\n"},
               {"src/types.d.ts", "export interface User { id: number }\n"}},
     .importer = "src/main.ts",
     .target = "src/types.d.ts",
     .label = "type_import"},
    {.name = "every_name_type_only",
     .files = {{"tsconfig.json", "{}\n"},
               {"src/main.ts", "import { type User, type Role } from './types';\nexport const u: User | Role = 1;\n"},
               {"src/types.ts", "export type User = number;\nexport type Role = number;\n"}},
     .importer = "src/main.ts",
     .target = "src/types.ts",
     .label = "type_import"},
    {.name = "type_only_reexport",
     .files = {{"tsconfig.json", "{}\n"},
               {"src/index.ts", "export type { User } from './types';\n"},
               {"src/types.ts", "export type User = number;\n"}},
     .importer = "src/index.ts",
     .target = "src/types.ts",
     .label = "type_reexport"},
    {.name = "js_specifier_naming_a_ts_file",
     .files = {{"tsconfig.json", "{}\n"},
               {"src/main.ts", "import { tool } from './tools.js';\ntool();\n"},
               {"src/tools.ts", "export function tool() {}\n"}},
     .importer = "src/main.ts",
     .target = "src/tools.ts"},
    {.name = "mjs_specifier_naming_an_mts_file",
     .files = {{"tsconfig.json", "{}\n"},
               {"src/main.mts", "import { tool } from './tools.mjs';\ntool();\n"},
               {"src/tools.mts", "export function tool(): void {}\n"}},
     .importer = "src/main.mts",
     .target = "src/tools.mts"},
    {.name = "cjs_require_naming_a_cts_file",
     .files = {{"tsconfig.json", "{}\n"},
               {"src/main.cts", "const config = require('./config.cjs');\nexport = config;\n"},
               {"src/config.cts", "export const port: number = 1;\n"}},
     .importer = "src/main.cts",
     .target = "src/config.cts"},
    {.name = "jsx_specifier_naming_a_tsx_file",
     .files = {{"tsconfig.json", "{}\n"},
               {"src/main.tsx", "import { Button } from './Button.jsx';\nexport const b = <Button />;\n"},
               {"src/Button.tsx", "export const Button = () => null;\n"}},
     .importer = "src/main.tsx",
     .target = "src/Button.tsx"},
    {.name = "bundler_query_suffix",
     .files = {{"package.json", "{\"name\": \"app\"}\n"},
               {"src/main.ts", "import Worker from './worker.ts?worker&inline';\nnew Worker();\n"},
               {"src/worker.ts", "self.onmessage = () => {};\n"}},
     .importer = "src/main.ts",
     .target = "src/worker.ts"},
    {.name = "package_imports_map",
     .files = {{"package.json",
                "{\"name\": \"app\", \"imports\": {\"#db\": {\"types\": \"./types/db.d.ts\", \"import\": "
                "\"./src/db/index.js\"}, \"#lib/*\": \"./src/lib/*.js\"}}\n"},
               {"src/main.js", "import { db } from '#db';\nimport { fmt } from '#lib/format';\n"},
               {"src/db/index.js", "export const db = 1;\n"},
               {"src/lib/format.js", "export const fmt = 1;\n"}},
     .importer = "src/main.js",
     .target = "src/lib/format.js"},
    {.name = "workspace_package_exports",
     .files = {{"package.json", "{\"name\": \"root\", \"private\": true, \"workspaces\": [\"packages/*\"]}\n"},
               {"packages/core/package.json",
                "{\"name\": \"@acme/core\", \"exports\": {\".\": {\"types\": \"./dist/index.d.ts\", \"import\": "
                "\"./src/index.ts\"}, \"./utils/*\": \"./src/utils/*.ts\"}}\n"},
               {"packages/core/src/index.ts", "export const core = 1;\n"},
               {"packages/core/src/utils/strings.ts", "export const pad = 1;\n"},
               {"packages/app/package.json", "{\"name\": \"@acme/app\", \"dependencies\": {\"@acme/core\": \"workspace:*\"}}\n"},
               {"packages/app/src/main.ts", "import { core } from '@acme/core';\nimport { pad } from '@acme/core/utils/strings';\n"}},
     .importer = "packages/app/src/main.ts",
     .target = "packages/core/src/utils/strings.ts"},
    {.name = "self_reference_through_main",
     .files = {{"package.json", "{\"name\": \"tool\", \"main\": \"./lib/index.js\"}\n"},
               {"lib/index.js", "module.exports = {};\n"},
               {"test/run.js", "const tool = require('tool');\n"}},
     .importer = "test/run.js",
     .target = "lib/index.js"},
    {.name = "dynamic_import_in_default_export",
     .files = {{"package.json", "{\"name\": \"app\"}\n"},
               {"src/router.js", "export default { routes: [{ path: '/', component: () => import('./Home.js') }] };\n"},
               {"src/Home.js", "export default {};\n"}},
     .importer = "src/router.js",
     .target = "src/Home.js",
     .label = "dynamic_import"},
    {.name = "dynamic_import_in_svelte_markup",
     .files = {{"package.json", "{\"name\": \"app\"}\n"},
               {"svelte.config.js", "export default {};\n"},
               {"src/App.svelte", "<script>\n  let open = false;\n</script>\n{#await import('./Chart.svelte') then m}\n"
                                  "  <svelte:component this={m.default} />\n{/await}\n"},
               {"src/Chart.svelte", "<p>chart</p>\n"}},
     .importer = "src/App.svelte",
     .target = "src/Chart.svelte",
     .label = "dynamic_import"},
    {.name = "html_root_relative_script",
     .files = {{"package.json", "{\"name\": \"app\"}\n"},
               {"web/index.html", "<!doctype html>\n<script type=\"module\" src=\"/src/main.jsx\"></script>\n"},
               {"web/src/main.jsx", "export const App = () => null;\n"}},
     .importer = "web/index.html",
     .target = "web/src/main.jsx"},
    {.name = "html_module_preload_from_the_root",
     .files = {{"package.json", "{\"name\": \"app\"}\n"},
               {"public/index.html", "<link rel=\"modulepreload\" href=\"/src/vendor.js\">\n"},
               {"src/vendor.js", "export const v = 1;\n"}},
     .importer = "public/index.html",
     .target = "src/vendor.js"},
    {.name = "route_folder_named_target",
     .files = {{"package.json", "{\"name\": \"app\"}\n"},
               {"svelte.config.js", "export default {};\n"},
               {"src/routes/target/+page.svelte", "<script>\n  import Panel from '../../lib/Panel.svelte';\n</script>\n<Panel />\n"},
               {"src/lib/Panel.svelte", "<p>panel</p>\n"}},
     .importer = "src/routes/target/+page.svelte",
     .target = "src/lib/Panel.svelte"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ImportForm. Without it, a failing case would be printed as raw bytes instead of its name.
void PrintTo(const ImportForm& form, std::ostream* out) { *out << form.name; }

// Carries no state: each form runs as a test of its own and builds its repository and cache from
// scratch.
class ImportForms : public ::testing::TestWithParam<ImportForm> {};

TEST_P(ImportForms, TargetGetsTheEdgeAndImpactListsTheImporter) {
    const ImportForm& form = GetParam();
    FixtureRepo repo(form.files);
    // Kept apart from the repository so that cache files are not among the files being scanned,
    // and declared here so that it outlives both runs, which share it.
    TempDir cache;
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", cache.path().string()}};
    // Keeps the edges that point at the target and reduces each to its source and label. For
    // type_only_reexport the output is [["src/index.ts","type_reexport"]].
    const std::string filter = "[.edges[] | select(.to == \"" + form.target + "\") | [.from, .label]]";
    const CliOutput edges = run_cli({.args = {filter, "-c"}, .env = env, .cwd = repo.path().string()});
    // Stops the test here, because comparing the output of a failed run would only hide the error
    // text.
    ASSERT_EQ(edges.status, 0) << edges.stderr_text;
    // The comparison covers the whole output, so a missing edge, a second importer or a duplicate
    // all fail. In commonjs_require the file requires './util' twice and still one edge is
    // expected.
    EXPECT_EQ(edges.stdout_text, "[[\"" + form.importer + "\",\"" + form.label + "\"]]\n");
    const CliOutput impact = run_cli({.args = {"impact", form.target}, .env = env, .cwd = repo.path().string()});
    EXPECT_EQ(impact.status, 0) << impact.stderr_text;
    // The two spaces before and the " (" after pin down the full path on its line: "src/main.ts"
    // is not satisfied by "src/main.tsx", nor by a longer path that ends in it. The rest of the
    // report is left open.
    EXPECT_NE(impact.stdout_text.find("  " + form.importer + " ("), std::string::npos) << impact.stdout_text;
}

// The prefix makes the suite "Cli/ImportForms", so a case is called, for example,
// Cli/ImportForms.TargetGetsTheEdgeAndImpactListsTheImporter/commonjs_require. The plain tests
// below register under "ImportForms" without the prefix and do not use the fixture class.
INSTANTIATE_TEST_SUITE_P(Cli, ImportForms, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<ImportForm>& info) { return info.param.name; });

// The written specifier stays on the record; only its file part resolves.
TEST(ImportForms, SuffixedSpecifierKeepsWhatWasWritten) {
    // One specifier carries a query and the other a fragment, and the second import binds no name.
    // Both target files exist under their plain names, so resolution has to drop the suffix to
    // find them.
    FixtureRepo repo({{"package.json", "{\"name\": \"app\"}\n"},
                      {"src/main.ts", "import shader from './shader.glsl?raw';\nimport './theme.css#dark';\n"},
                      {"src/shader.glsl", "void main() {}\n"},
                      {"src/theme.css", "body {}\n"}});
    TempDir cache;
    // Reads the file records instead of the edges, because the written specifier is kept on each
    // import of the importing file.
    const CliOutput out = run_cli({.args = {".files[] | select(.path == \"src/main.ts\") | [.imports[] | [.source, "
                                            ".raw_path, .resolved_path]]",
                                            "-c"},
                                   .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                                   .cwd = repo.path().string()});
    // The first two columns keep the suffix and the third does not: './shader.glsl?raw' stays as
    // written while its path becomes src/shader.glsl. Rows come in the order of the import
    // statements.
    EXPECT_EQ(out.stdout_text,
              "[[\"./shader.glsl?raw\",\"./shader.glsl?raw\",\"src/shader.glsl\"],"
              "[\"./theme.css#dark\",\"./theme.css#dark\",\"src/theme.css\"]]\n");
}

// Packages outside the project stay unresolved, even when installed; a
// workspace name does not leak to a package that merely shares its prefix.
TEST(ImportForms, ThirdPartyPackagesStayUnresolved) {
    // react is really present under node_modules with a main file that exists, so its missing path
    // cannot be put down to a missing file. The workspace package ui declares neither main nor
    // exports, which leaves its index.js to be found by default.
    FixtureRepo repo({{"package.json", "{\"name\": \"app\", \"workspaces\": [\"packages/*\"]}\n"},
                      {"packages/ui/package.json", "{\"name\": \"ui\"}\n"},
                      {"packages/ui/index.js", "export const ui = 1;\n"},
                      {"node_modules/react/package.json", "{\"name\": \"react\", \"main\": \"index.js\"}\n"},
                      {"node_modules/react/index.js", "module.exports = {};\n"},
                      {"src/main.js", "import React from 'react';\nimport kit from 'ui-kit';\nimport { ui } from 'ui';\n"}});
    TempDir cache;
    // Prints one value per import in source order, with null for an unresolved one, so the
    // position alone tells which package a value belongs to.
    const CliOutput out = run_cli({.args = {".files[] | select(.path == \"src/main.js\") | [.imports[] | .resolved_path]",
                                            "-c"},
                                   .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                                   .cwd = repo.path().string()});
    // The first null is react and the second is ui-kit, which begins with the workspace name "ui"
    // but is a different package. The exact name 'ui' leads into the workspace.
    EXPECT_EQ(out.stdout_text, "[null,null,\"packages/ui/index.js\"]\n");
}

// Cargo's build output beside a Cargo.toml is left out; the same name
// elsewhere is source.
TEST(ImportForms, OnlyCargoTargetFoldersAreLeftOut) {
    // Two folders are called target. The one in crates/core sits next to that crate's Cargo.toml;
    // the one in web/src/routes has no manifest beside it, and the Cargo.toml at the repository
    // root does not make it build output.
    FixtureRepo repo({{"Cargo.toml", "[workspace]\nmembers = [\"crates/core\"]\n"},
                      {"package.json", "{\"name\": \"web\"}\n"},
                      {"crates/core/Cargo.toml", "[package]\nname = \"core\"\nversion = \"0.1.0\"\n"},
                      {"crates/core/src/lib.rs", "pub fn core() {}\n"},
                      {"crates/core/target/debug/build/out.rs", "fn built() {}\n"},
                      {"web/src/routes/target/page.ts", "export const page = 1;\n"}});
    TempDir cache;
    // The filter narrows the list to Rust and TypeScript sources, so the result does not depend on
    // whether the manifests are listed as files too.
    const CliOutput out = run_cli({.args = {"[.files[] | .path | select(endswith(\".rs\") or endswith(\".ts\"))]", "-c"},
                                   .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                                   .cwd = repo.path().string()});
    // The generated out.rs must be absent while page.ts, also below a folder named target, is
    // kept. As the whole list is compared, its order counts as well.
    EXPECT_EQ(out.stdout_text, "[\"crates/core/src/lib.rs\",\"web/src/routes/target/page.ts\"]\n");
}

}  // namespace
}  // namespace corv::testing
