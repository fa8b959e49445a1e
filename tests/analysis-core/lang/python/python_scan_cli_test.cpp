// The Python analyser inside the scan, as users meet it: `corv '<jq>'` on
// scanned fixtures (routes, re-exports, marks, dynamic code, races, logs),
// `corv --json dead` and `corv --json cycles` on Python packages, and a
// rescan that re-reads a star import's target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"

namespace corv::testing {
namespace {

// Each table pairs a small Python tree with a command and its expected output, so the analyser is
// checked through scanning, filtering and reporting together. One service tree serves all the jq
// cases, and the later trees isolate dead code, cycles, submodule imports and code after a
// multi-line string. Expected line numbers count lines in these literals, so a line added to a
// source moves them. The last two tests run the program step by step with a cache of their own,
// which the rescan test needs in order to change a file between scans.
const std::vector<FixtureFile> kService = {
    {"pyproject.toml", "[project]\nname = \"svc\"\n"},
    {"main.py", "from fastapi import FastAPI\napp = FastAPI()\n\n@app.get('/items/{id}')\ndef read_item(id):\n    return id\n"},
    {"tool.py", "import os\n"},
    {"pkg/__init__.py", "from .a import B as C, _D\n"},
    {"pkg/a.py", "class B:\n    pass\n_D = 1\n"},
    {"pkg2/__init__.py", "from .core import *\n"},
    {"pkg2/core.py", "__all__ = ['run', 'Config']\n"},
    {"misc.py",
     "import logging\nimport threading\nimport importlib\nimport sys\nimport json\nimport pytest\n"
     "from typing import TYPE_CHECKING\nif TYPE_CHECKING:\n    from pkg.a import B\n\n"
     "@pytest.fixture\ndef db():\n    import os\n    return os\n\n"
     "def run():\n    logging.info(\"start %s\", x)\n    t = threading.Thread(target=run)\n"
     "    importlib.import_module('plugins.' + name)\n\nsys.modules['compat.json'] = json\n"},
};

// The -c flag keeps each result on one line, so the expected text is compact JSON with a newline
// after every result. A filter that yields several results needs several such lines.
CliCase jq_case(std::string name, std::string filter, std::string expected) {
    return {.name = std::move(name), .args = {std::move(filter), "-c"}, .expect_stdout = Exactly(std::move(expected)),
            .files = kService};
}

const std::vector<CliCase> kJqCases = {
    jq_case("route", ".files[] | select(.path == \"main.py\") | .routes",
            "[{\"framework\":\"fastapi\",\"line\":4,\"method\":\"GET\",\"name\":\"read_item\",\"path\":\"/items/{id}\"}]\n"),
    jq_case("route_marks",
            ".files[] | select(.path == \"main.py\") | [any(.local_uses[]; . == \"read_item\"), .entry_points, "
            "[.imports[] | .resolution]]",
            "[true,[\"fastapi_app\",\"asgi_target\"],[\"Unknown\"]]\n"),
    jq_case("stdlib", ".files[] | select(.path == \"tool.py\") | [.imports[] | [.source, .resolution]]",
            "[[\"os\",\"Stdlib\"]]\n"),
    jq_case("named_reexport",
            ".files[] | select(.path == \"pkg/__init__.py\") | [(.imports[] | [.source, .source_raw, .is_bare]), "
            ".reexports[0].kind, [.exports[] | [.name, .kind, .line]]]",
            "[[\".a\",\"from .a import B as C, _D\",false],{\"Named\":[[\"B\",\"C\"]]},[[\"C\",\"reexport\",1]]]\n"),
    jq_case("star_reexport",
            ".files[] | select(.path == \"pkg2/__init__.py\") | [.reexports[0].kind, [.exports[] | [.name, .line]]]",
            "[{\"Named\":[[\"run\",\"run\"],[\"Config\",\"Config\"]]},[[\"run\",null],[\"Config\",null]]]\n"),
    jq_case("marks_and_dynamic_code",
            ".files[] | select(.path == \"misc.py\") | [([.imports[] | select(.is_type_checking or .is_lazy) | "
            "[.source, .is_type_checking, .is_lazy]]), .pytest_fixtures, "
            "(.log_messages[] | [.level, .macro_or_fn, .format_string, .line, .function_context]), "
            "[.py_race_indicators[] | [.risk, .line]], .dynamic_imports, "
            "[.sys_modules_injections[] | [.module_name, .value]]]",
            "[[[\"pkg.a\",true,true],[\"os\",false,true]],[\"db\"],[\"info\",\"logging.info\",\"start %s\",17,\"run\"],"
            "[[\"warning\",18]],[\"'plugins.' + name\"],[[\"compat.json\",\"json\"]]]\n"),
};

CORV_CLI_CASES(PythonScanJq, kJqCases);

// The message is pasted into the expected JSON as it stands, so the symbol must not need escaping.
// All its counts are fixed at zero, which fits only a symbol that nothing refers to.
std::string dead_reason(const std::string& symbol) {
    return "Exported symbol '" + symbol +
           "' has no detected imports. Checked: import statements (0), re-exports (0), dynamic imports (0), JSX "
           "references (0). Consider: If used via barrel exports or external packages, verify manually. If truly "
           "unused, safe to remove.";
}

const std::vector<CliCase> kFindingCases = {
    {.name = "dead_class",
     .args = {"--json", "dead"},
     .expect_stdout = Exactly("[\n  {\n    \"confidence\": \"high\",\n    \"file\": \"pkg/models.py\",\n    \"line\": 5,\n"
                              "    \"reason\": \"" + dead_reason("Unused") + "\",\n    \"symbol\": \"Unused\"\n  }\n]\n"),
     .files = {{"pkg/models.py", "class Used:\n    pass\n\n\nclass Unused:\n    pass\n"},
               {"app.py", "from pkg.models import Used\n"}}},
    {.name = "hard_cycle",
     .args = {"--json", "cycles"},
     .expect_stdout = Matches("(?s)^\\{\n  \"classifiedCycles\": \\[\n    \\{\n      \"classification\": "
                              "\"hard_bidirectional\",.*\"pkg/a.py\".*\"pkg/b.py\""),
     .files = {{"pkg/__init__.py", ""},
               {"pkg/a.py", "from pkg.b import y\nx = 1\n"},
               {"pkg/b.py", "from pkg.a import x\ny = 2\n"}}},
    {.name = "lazy_import_breaks_the_cycle",
     .args = {"--json", "cycles"},
     .expect_stdout = Exactly("{\n  \"classifiedCycles\": []\n}\n"),
     .files = {{"pkg/__init__.py", ""},
               {"pkg/a.py", "from pkg.b import y\nx = 1\n"},
               {"pkg/b.py", "def late():\n    from pkg.a import x\n    return x\ny = 2\n"}}},
};

CORV_CLI_CASES(PythonScanFindings, kFindingCases);

// Submodules imported by name from their package, relatively and not, and
// an import only the type checker reads.
const std::vector<FixtureFile> kSubmodules = {
    {"pkg/__init__.py", "__version__ = '1'\n"},
    {"pkg/db.py", "def connect():\n    return 1\n"},
    {"pkg/sub/__init__.py", ""},
    {"pkg/sub/leaf.py", "X = 1\n"},
    {"pkg/views.py", "from . import db, __version__\nfrom .sub import leaf, missing\n"},
    {"pkg/sub/deep.py", "from .. import db as database\n"},
    {"app.py", "from pkg.sub import leaf\n"},
    {"pkg/typed.py", "from typing import TYPE_CHECKING\nif TYPE_CHECKING:\n    from .models import Model\n"},
    {"pkg/models.py", "class Model:\n    pass\n"},
};

// `corv impact target` listing one level of direct consumers.
CliCase impact_case(std::string name, const std::string& target, const std::vector<std::string>& consumers) {
    // The count is printed twice, once for direct consumers and once for all affected files, with
    // depth 1. The helper therefore fits only targets whose consumers have no consumers
    // themselves. The word "files" stays plural even for one, and the list must be in the order
    // the program prints.
    const std::string count = std::to_string(consumers.size());
    std::string expected = "Impact analysis for: " + target + "\n\nDirect consumers (" + count + " files):\n";
    for (const std::string& consumer : consumers) expected += "  " + consumer + "\n";
    expected += "\n[!] Removing this file would affect " + count + " files (max depth: 1)\n";
    return {.name = std::move(name), .args = {"impact", target}, .expect_stdout = Exactly(expected), .files = kSubmodules};
}

// A name that is a submodule gets an import of its own: "from . import db, __version__" leaves
// only .db, since __version__ has no file. "from .sub import leaf, missing" keeps the import of
// the package and adds .sub.leaf, while missing adds nothing. The impact cases then depend on
// those entries to reach the submodule's file. A type-only import still makes its file a
// dependent, marked type_import, yet it must not close a cycle.
const std::vector<CliCase> kSubmoduleCases = {
    {.name = "submodule_imports",
     .args = {".files[] | select(.path == \"pkg/views.py\") | [.imports[] | [.source, .source_raw, .resolved_path]]",
              "-c"},
     .expect_stdout = Exactly("[[\".db\",\"from . import db\",\"pkg/db.py\"],"
                              "[\".sub\",\"from .sub import leaf, missing\",\"pkg/sub/__init__.py\"],"
                              "[\".sub.leaf\",\"from .sub import leaf\",\"pkg/sub/leaf.py\"]]\n"),
     .files = kSubmodules},
    impact_case("impact_of_a_relatively_imported_submodule", "pkg/db.py",
                {"pkg/sub/deep.py (import)", "pkg/views.py (import)"}),
    impact_case("impact_of_a_submodule_of_a_subpackage", "pkg/sub/leaf.py", {"app.py (import)", "pkg/views.py (import)"}),
    impact_case("type_checking_import_is_a_dependent", "pkg/models.py", {"pkg/typed.py (type_import)"}),
    {.name = "type_checking_import_makes_no_cycle",
     .args = {"--json", "cycles"},
     .expect_stdout = Exactly("{\n  \"classifiedCycles\": []\n}\n"),
     .files = {{"pkg/__init__.py", ""},
               {"pkg/a.py", "from pkg.b import y\nx = 1\n"},
               {"pkg/b.py", "from typing import TYPE_CHECKING\nif TYPE_CHECKING:\n    from pkg.a import x\ny = 2\n"}}},
};

CORV_CLI_CASES(PythonSubmoduleImports, kSubmoduleCases);

// The string opened on the DESCRIPTION line closes two lines further down, and both functions
// follow it. If the reader stayed inside the string, later, items and the route would all be lost.
const std::vector<FixtureFile> kOpenString = {
    {"pyproject.toml", "[project]\nname = \"svc\"\n"},
    {"mod.py",
     "from fastapi import FastAPI\napp = FastAPI()\nDESCRIPTION = \"\"\"\nA service.\n\"\"\"\n\n"
     "def later():\n    pass\n\n@app.get('/items')\ndef items():\n    return []\n"},
};

// Serves both the dead report and the find test below. The import of used in app.py gives a live
// neighbour to never_used in the same file.
const std::vector<FixtureFile> kUnusedDef = {
    {"pyproject.toml", "[project]\nname = \"svc\"\n"},
    {"pkg/__init__.py", ""},
    {"pkg/helpers.py", "def used():\n    return 1\n\n\ndef never_used():\n    return 2\n"},
    {"app.py", "from pkg.helpers import used\n\nprint(used())\n"},
};

// The first filter selects the two function names, so other exports of mod.py cannot change the
// answer. The second case asks only that never_used is reported and leaves the rest of the finding
// open.
const std::vector<CliCase> kToTheEndCases = {
    {.name = "defs_after_an_open_string",
     .args = {".files[] | select(.path == \"mod.py\") | [[.exports[].name | select(. == \"later\" or . == \"items\")], "
              "[.routes[].name]]",
              "-c"},
     .expect_stdout = Exactly("[[\"later\",\"items\"],[\"items\"]]\n"),
     .files = kOpenString},
    {.name = "unused_def_is_dead",
     .args = {"--json", "dead"},
     .expect_stdout = Matches("\"symbol\": \"never_used\""),
     .files = kUnusedDef},
};

CORV_CLI_CASES(PythonToTheEnd, kToTheEndCases);

TEST(PythonFindDead, UnusedDefIsNotUsed) {
    FixtureRepo repo(kUnusedDef);
    TempDir cache;
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", cache.path().string()}};
    const CliOutput found = run_cli({.args = {"find", "--dead", "never_used"}, .env = env, .cwd = repo.path().string()});
    EXPECT_EQ(found.status, 0) << found.stderr_text;
    // Two checks are needed: the absent phrase alone would also hold for empty output, and the
    // name alone would also appear in an answer that calls the symbol used.
    EXPECT_EQ(found.stdout_text.find("Symbol is used"), std::string::npos) << found.stdout_text;
    EXPECT_NE(found.stdout_text.find("never_used"), std::string::npos) << found.stdout_text;
}

// An unchanged `__init__.py` whose star target changed lists the target's
// new names after an incremental rescan.
TEST(PythonRescan, StarReexportFollowsItsTarget) {
    FixtureRepo repo({{"pkg/__init__.py", "from .core import *\n"}, {"pkg/core.py", "__all__ = ['run']\n"}});
    TempDir cache;
    // All three runs share this cache. With a new one, the second scan would read every file
    // afresh and could not show what happens to a stored record.
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", cache.path().string()}};
    const std::string filter = ".files[] | select(.path == \"pkg/__init__.py\") | [.exports[].name]";
    ASSERT_EQ(run_cli({.args = {"scan", "."}, .env = env, .cwd = repo.path().string()}).status, 0);
    repo.write("pkg/core.py", "__all__ = ['run', 'stop']\n");
    ASSERT_EQ(run_cli({.args = {"scan", "."}, .env = env, .cwd = repo.path().string()}).status, 0);
    const CliOutput output = run_cli({.args = {filter, "-c"}, .env = env, .cwd = repo.path().string()});
    EXPECT_EQ(output.stdout_text, "[\"run\",\"stop\"]\n");
}

}  // namespace
}  // namespace corv::testing
