// A scan through the `corv` program: with CORVANE_PARSER asking for the query
// path, the records of a fixture hold the imports, exports and calls the
// queries find; without it the same fixture goes through the full tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// The manifest makes the project a JS/TS one: a tree holding only sources and
// a stylesheet would be taken for a stylesheet project.
const std::vector<FixtureFile> kFixture = {
    {"package.json", "{\"private\": true}\n"},
    {"src/app.ts",
     "import React, { useState as useS } from 'react';\n"
     "import './styles.css';\n"
     "import * as ns from './ns';\n"
     "export function App() {\n"
     "  const [v] = useS(0);\n"
     "  return ns.render(v);\n"
     "}\n"
     "export default App;\n"},
    {"src/ns.ts", "export const render = (v: number) => String(v);\n"},
    {"src/styles.css", "body {}\n"},
};

// The app record: imports, exports and usages as compact rows, and how many
// declarations the analysis recorded.
const std::string kQueryPathFilter =
    R"(.files[] | select(.path == "src/app.ts") | {)"
    R"(imports: [.imports[] | [.line, .source, .kind, .resolution, .is_bare, .resolved_path,)"
    R"( [.symbols[] | [.name, .alias, .is_default]]]],)"
    R"( exports: [.exports[] | [.name, .kind, .export_type, .line]],)"
    R"( usages: [.symbol_usages[] | [.name, .context, .line]],)"
    R"( locals: (.local_symbols | length)})";

// What tells the two paths apart: the full tree records declarations, and
// its usages are references with their line's text, not calls.
const std::string kFullTreeFilter =
    R"(.files[] | select(.path == "src/app.ts") | {)"
    R"(usages: [.symbol_usages[] | [.name, .context, .line]], locals: (.local_symbols | length)})";

const std::vector<CliCase> kCases = {
    {.name = "query_path",
     .args = {kQueryPathFilter, "-c"},
     .env = {{"CORVANE_PARSER", "ts"}},
     .expect_stdout = Exactly(
         R"({"exports":[["App","function","named",4],["App","default","default",8]],)"
         R"("imports":[[1,"react","Static","Unknown",true,null,[["React",null,true],["useState","useS",false]]],)"
         R"([2,"./styles.css","SideEffect","Local",false,"src/styles.css",[]],)"
         R"([3,"./ns","Static","Local",false,"src/ns.ts",[["ns",null,false]]]],)"
         R"("locals":0,"usages":[["useS","useS",5],["render","ns.render",6]]})"
         "\n"),
     .files = kFixture},
    {.name = "full_tree_without_variable",
     .args = {kFullTreeFilter, "-c"},
     .expect_stdout = Exactly(
         R"({"locals":1,"usages":[["useS","const [v] = useS(0);",5],["ns","return ns.render(v);",6],)"
         R"(["App","export default App;",8],["v","return ns.render(v);",6]]})"
         "\n"),
     .files = kFixture,
     .env_remove = {"CORVANE_PARSER"}},
};

CORV_CLI_CASES(TreeSitterScanCli, kCases);

}  // namespace
}  // namespace corv::testing
