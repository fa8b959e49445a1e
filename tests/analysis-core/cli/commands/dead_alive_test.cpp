// `corv dead` on code that something outside the source calls: Python
// functions a framework decorator registers, a component file that another
// file names by path, shell functions that completion specs name. Such code
// is never "HIGH ... safe to remove"; plain unused code still is. And
// `corv twins`: Go methods of different receivers are no twins, and its dead
// parrots are the exports `corv dead` lists.
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"

namespace corv::testing {
namespace {

const std::vector<FixtureFile> kWebApp = {
    {"pyproject.toml", "[project]\nname = \"web\"\n"},
    {"web/__init__.py", ""},
    {"web/main.py",
     "from fastapi import FastAPI\n"
     "app = FastAPI()\n"
     "\n"
     "@app.get(\"/items\")\n"
     "def read_items():\n"
     "    return []\n"
     "\n"
     "@app.on_event(\"startup\")\n"
     "async def start():\n"
     "    pass\n"
     "\n"
     "@app.exception_handler(ValueError)\n"
     "async def on_value_error(request, exc):\n"
     "    return None\n"
     "\n"
     "@app.middleware(\"http\")\n"
     "async def add_header(request, call_next):\n"
     "    return await call_next(request)\n"
     "\n"
     "@property\n"
     "def shape():\n"
     "    return 1\n"
     "\n"
     "def forgotten():\n"
     "    return 2\n"},
    {"web/views.py",
     "from flask import Blueprint\n"
     "bp = Blueprint(\"views\", __name__)\n"
     "\n"
     "@bp.before_app_request\n"
     "def load_user():\n"
     "    pass\n"},
};

const std::vector<FixtureFile> kLayoutByPath = {
    {"package.json", "{\"name\":\"site\"}\n"},
    {"src/theme/layout.svelte",
     "<script context=\"module\">\nexport const layoutName = 'main';\n</script>\n<slot />\n"},
    {"src/theme/footer.svelte", "<script context=\"module\">\nexport const footerName = 'f';\n</script>\n"},
    {"src/loader.js",
     "import { readFileSync } from 'fs';\n"
     "import path from 'path';\n"
     "export function layoutOf(dir) { return readFileSync(`${dir}/layout.svelte`, 'utf8'); }\n"
     "export function footerOf(dir) { return readFileSync(path.join(dir, 'footer.svelte'), 'utf8'); }\n"},
    {"src/main.js", "import { layoutOf, footerOf } from './loader.js';\nconsole.log(layoutOf('.'), footerOf('.'));\n"},
};

const std::vector<FixtureFile> kCompletions = {
    {"package.json", "{\"name\":\"tool\"}\n"},
    {"shell/tool.zsh",
     "_tool_encodings() {\n  compadd utf8 latin1\n}\n"
     "_tool() {\n  _arguments \\\n    '--encoding=[pick one]:encoding:_tool_encodings'\n}\n"
     "compdef _tool tool\n"
     "_tool_unused() {\n  echo no\n}\n"},
    {"shell/tool.bash", "_tool_bash() {\n  COMPREPLY=(a b)\n}\ncomplete -F _tool_bash tool\n"},
    {"shell/gen.sh", "_gen_encodings() {\n  echo utf8\n}\n"},
    {"src/print_completion.js",
     "export const zsh = \"#compdef gen\\n_arguments ':encoding:_gen_encodings'\";\nconsole.log(zsh);\n"},
};

// Shell functions get a reason text of their own, which speaks of call sites instead of imports.
// It has to match the command's wording to the letter, because the case that uses it compares the
// output with Exactly.
std::string shell_reason(const std::string& name) {
    return "Shell function '" + name +
           "' has no detected shell call sites. Checked: same-file commands, cross-file shell command words, sourced "
           "public API. Shell dispatch can be dynamic, so verify case/handler wiring before removal.";
}

const std::vector<CliCase> kCases = {
    {.name = "registering_decorators_are_low",
     .args = {"dead", "--path", "main.py"},
     .expect_stdout = Matches(
         "(?s)^Potential Dead Exports \\(5 found\\):\n"
         "  \\[-\\] LOW - start in web/main.py:9\n     registered by decorator @app.on_event\n"
         "  \\[-\\] LOW - on_value_error in web/main.py:13\n     registered by decorator @app.exception_handler\n"
         "  \\[-\\] LOW - add_header in web/main.py:17\n     registered by decorator @app.middleware\n"
         "  \\[!\\] HIGH - shape in web/main.py:21\n.*"
         "  \\[!\\] HIGH - forgotten in web/main.py:24\n     Exported symbol 'forgotten' has no detected imports.*"
         "If truly unused, safe to remove.\n$"),
     .files = kWebApp},
    {.name = "blueprint_hook_is_low",
     .args = {"dead", "--path", "views"},
     .expect_stdout = Exactly("Potential Dead Exports (1 found):\n"
                              "  [-] LOW - load_user in web/views.py:5\n"
                              "     registered by decorator @bp.before_app_request\n"),
     .files = kWebApp},
    {.name = "component_named_by_path_is_low",
     .args = {"dead", "--path", "theme"},
     .expect_stdout = Exactly("Potential Dead Exports (4 found):\n"
                              "  [-] LOW - footerName in src/theme/footer.svelte:2\n"
                              "     file named in src/loader.js:4\n"
                              "  [-] LOW - footer in src/theme/footer.svelte:1\n"
                              "     file named in src/loader.js:4\n"
                              "  [-] LOW - layoutName in src/theme/layout.svelte:2\n"
                              "     file named in src/loader.js:3\n"
                              "  [-] LOW - layout in src/theme/layout.svelte:1\n"
                              "     file named in src/loader.js:3\n"),
     .files = kLayoutByPath},
    {.name = "completion_functions_are_used",
     .args = {"dead", "--path", "shell/"},
     .expect_stdout = Exactly("Potential Dead Exports (1 found):\n"
                              "  [?] MEDIUM - _tool_unused in shell/tool.zsh:9\n     " +
                              shell_reason("_tool_unused") + "\n"),
     .files = kCompletions},
};

CORV_CLI_CASES(CorvDeadAlive, kCases);

// Two types implementing sort.Interface, and a constant that a sibling file
// of its package uses.
const std::vector<FixtureFile> kGoSorts = {
    {"go.mod", "module example.com/m\n\ngo 1.21\n"},
    {"sorts/byname.go",
     "package sorts\n\ntype ByName []string\n\nfunc (a ByName) Len() int { return len(a) }\n"
     "func (a ByName) Less(i, j int) bool { return a[i] < a[j] }\nfunc (a ByName) Swap(i, j int) { a[i], a[j] = a[j], a[i] }\n"},
    {"sorts/byage.go",
     "package sorts\n\ntype ByAge []int\n\nfunc (a ByAge) Len() int { return len(a) }\n"
     "func (a ByAge) Less(i, j int) bool { return a[i] < a[j] }\nfunc (a ByAge) Swap(i, j int) { a[i], a[j] = a[j], a[i] }\n"},
    {"sorts/limits.go", "package sorts\n\nconst MaxItems = 10\n"},
    {"sorts/cap.go", "package sorts\n\nfunc Cap(n int) int {\n\tif n > MaxItems {\n\t\treturn MaxItems\n\t}\n\treturn n\n}\n"},
};

// `Len`, `Less` and `Swap` are each defined in two files, so a comparison by bare name would
// report three twins. `MaxItems` is used in sorts/cap.go without an import, since files of one Go
// package see each other's names; a check that counts imports alone would call it dead.
TEST(CorvTwinsGo, InterfaceMethodsAreNoTwinsAndPackageUsesCount) {
    FixtureRepo repo(kGoSorts);
    const CliOutput output = run_cli({.args = {"--json", "twins"}, .cwd = repo.path().string()});
    // This has to be a fatal check: after a failed run the output may not be JSON, and parse would
    // then throw and hide the error text printed here.
    ASSERT_EQ(output.status, 0) << output.stderr_text;
    const nlohmann::json twins = nlohmann::json::parse(output.stdout_text);
    EXPECT_EQ(twins["exact_twins"], nlohmann::json::array()) << output.stdout_text;
    // Only the absence of `MaxItems` is asserted. Other names may appear in the list, and an empty
    // list passes too.
    for (const nlohmann::json& parrot : twins["dead_parrots"]) EXPECT_NE(parrot["name"], "MaxItems");
}

using Identity = std::tuple<std::string, std::string, std::uint64_t>;  // file, symbol, line

// An index file, a hook, a class and a plain constant: the old dead-parrot
// rules and the dead-export pass judged some of them differently.
const std::vector<FixtureFile> kDeadMix = {
    {"package.json", "{\"name\":\"mix\"}\n"},
    {"src/lib/hooks.ts", "export const useThing = () => 1;\nexport function helper() { return 2; }\nexport class Store {}\n"},
    {"src/app.ts", "import { helper } from './lib/hooks';\nexport const main = helper();\n"},
    {"src/index.ts", "export const version = '1';\n"},
    {"src/pages/Settings.tsx", "export function Settings() { return null; }\nexport const unusedLabel = 'x';\n"},
};

// The fixture is judged by comparing the two commands with each other, not with a fixed list, so a
// changed rule for dead exports passes as long as both commands follow it.
TEST(CorvDeadAndTwins, ListTheSameDeadExports) {
    FixtureRepo repo(kDeadMix);
    // `--all` lifts the limit on listed findings, so that a cut list cannot cause a difference.
    const CliOutput dead = run_cli({.args = {"--json", "dead", "--all"}, .cwd = repo.path().string()});
    const CliOutput twins = run_cli({.args = {"--json", "twins", "--dead-only"}, .cwd = repo.path().string()});
    ASSERT_EQ(dead.status, 0) << dead.stderr_text;
    ASSERT_EQ(twins.status, 0) << twins.stderr_text;
    // Sets make the comparison independent of the order in which the commands list their findings.
    // They also drop duplicates, so a record listed twice by one command goes unnoticed here.
    std::set<Identity> from_dead;
    for (const nlohmann::json& record : nlohmann::json::parse(dead.stdout_text)) {
        // The JSON values convert to the tuple's strings and integer on insertion; a missing or
        // mistyped field throws and so fails the test. The twins report below calls the same field
        // `name` instead of `symbol`.
        from_dead.emplace(record["file"], record["symbol"], record["line"]);
    }
    std::set<Identity> from_twins;
    const nlohmann::json report = nlohmann::json::parse(twins.stdout_text);
    for (const nlohmann::json& parrot : report["dead_parrots"]) {
        from_twins.emplace(parrot["file"], parrot["name"], parrot["line"]);
    }
    // Two empty sets would be equal, so without this line the test would pass when neither command
    // finds anything.
    EXPECT_FALSE(from_dead.empty());
    EXPECT_EQ(from_dead, from_twins) << dead.stdout_text << twins.stdout_text;
}

}  // namespace
}  // namespace corv::testing
