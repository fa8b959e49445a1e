// `corv find` names a declaration by the words that declare it and an
// import by the form it was written in; `query where-symbol` lists a Python
// definition once.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"

namespace corv::testing {
namespace {

// Runs `corv find` and `query where-symbol` on a TypeScript and a Python fixture and compares the
// printed lines. Each declaration and import sits on its own line, so the expected line numbers
// follow the order of the text here.
const std::vector<FixtureFile> kThings = {
    {"package.json", "{\"name\":\"things\"}\n"},
    {"src/thing.ts", "export const useThing = () => 1;\nexport let counter = 0;\nexport function plain() {}\n"},
    {"src/use.ts",
     "import { useThing } from './thing';\nimport * as all from './thing';\nimport { plain as p } from './thing';\n"
     "console.log(useThing, all, p);\n"},
};

const std::vector<FixtureFile> kPythonTool = {
    {"pyproject.toml", "[project]\nname = \"tool\"\n"},
    {"tool/main.py", "def forgotten():\n    return 2\n"},
};

// The query is a regular expression over names: `^(all|plain)$` finds the namespace import by its
// local name and `plain as p` by the imported one. Patterns without a leading `^` may match after
// other output, whereas the where-symbol case uses Exactly, so a second listing of the same
// definition would fail it.
const std::vector<CliCase> kCases = {
    {.name = "arrow_const_is_a_const",
     .args = {"find", "useThing"},
     .expect_stdout = Matches("(?s)\\[DEF\\] src/thing.ts:1  export const useThing\n.*"
                              "\\[IMP\\] src/use.ts:1  import \\{ useThing \\} from ./thing\n"),
     .files = kThings},
    {.name = "let_is_a_let", .args = {"find", "counter"},
     .expect_stdout = Contains("[DEF] src/thing.ts:2  export let counter\n"), .files = kThings},
    {.name = "namespace_and_renamed_imports",
     .args = {"find", "^(all|plain)$"},
     .expect_stdout = Matches("(?s)\\[IMP\\] src/use.ts:2  import \\* as all from ./thing\n.*"
                              "\\[IMP\\] src/use.ts:3  import \\{ plain as p \\} from ./thing\n"),
     .files = kThings},
    {.name = "where_symbol_lists_a_python_def_once",
     .args = {"query", "where-symbol", "forgotten"},
     .expect_stdout = Exactly("where-symbol 'forgotten':\n  tool/main.py:1 - def forgotten():\n"),
     .files = kPythonTool},
};

CORV_CLI_CASES(CorvFindKinds, kCases);

}  // namespace
}  // namespace corv::testing
