// `corv query who-imports|where-symbol` and `corv body` on a small barrel
// repository: src/a.ts declares alpha, src/b.ts imports it, src/index.ts
// re-exports it and src/c.ts imports the barrel. `corv impact` names the
// same direct importers as who-imports.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// `src/c.ts` reaches alpha only through the barrel, which separates direct importers from those
// listed under `via`. `twice` spans three lines to give the line cap something to cut, and `same`
// is defined in two files to make a name ambiguous. The expected texts contain counts and line
// ranges, so another importer of alpha or a shifted line here changes several cases. The tables
// below copy this vector during static initialization, so it has to stay defined above them.
const std::vector<FixtureFile> kBarrel = {
    {"src/a.ts", "export const alpha = 1;\n"},
    {"src/b.ts", "import { alpha } from './a';\nexport const beta = alpha;\n"},
    {"src/index.ts", "export { alpha } from './a';\n"},
    {"src/c.ts", "import { alpha } from './index';\nexport const gamma = alpha;\n"},
    {"src/twice.ts", "export function twice(n: number) {\n  return n * 2;\n}\n"},
    {"lib/one.ts", "export function same() {\n  return 1;\n}\n"},
    {"lib/two.ts", "export function same() {\n  return 2;\n}\n"},
};

// By default a case demands an empty stderr and status 0, so a successful query that prints a
// stray notice fails. Cases that expect an error pass both values themselves, and `impact` passes
// `Contains("")` to accept whatever stderr holds.
CliCase barrel_case(std::string name, std::vector<std::string> args, Expect out, Expect err = Exactly(""),
                    int status = 0) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = std::move(out),
            .expect_stderr = std::move(err), .expect_status = status, .files = kBarrel};
}

// `src/index.ts` appears twice on purpose: as a direct importer through its re-export, and as the
// barrel through which `src/c.ts` arrives. The number in parentheses counts the files behind the
// barrel, not the direct ones.
const std::string kImportersOfA = "  src/b.ts - imports via import\n  src/index.ts - imports via re-export\n"
                                  "via src/index.ts (1 files):\n  src/c.ts\n";

// A file target must be the full path: `a.ts` fails with status 1 although `src/a.ts` exists,
// whereas a known file without importers prints `(no results)` and succeeds. A directory stands
// for its index file, so `./src/` yields only `src/c.ts`. Asking for the symbol alpha lists b and
// c but not the re-exporting barrel. `path::name` limits where-symbol to declarations in that
// file, so `src/b.ts::alpha` is empty even though b imports alpha. For `impact`, 2 direct and 1
// transitive consumer make the 3 affected files. With `--no-scan` a missing snapshot is an error,
// not a reason to scan.
const std::vector<CliCase> kQuery = {
    barrel_case("who_imports_path", {"query", "who-imports", "src/a.ts"}, Exactly("who-imports 'src/a.ts':\n" + kImportersOfA)),
    barrel_case("impact_same_direct_importers", {"impact", "src/a.ts"},
                Exactly("Impact analysis for: src/a.ts\n\nDirect consumers (2 files):\n  src/b.ts (import)\n"
                        "  src/index.ts (re-export)\n\nTransitive impact (1 files):\n  [depth 2] src/c.ts (import)\n\n"
                        "[!] Removing this file would affect 3 files (max depth: 2)\n"),
                Contains("")),
    barrel_case("who_imports_suffix_is_no_path", {"q", "who-imports", "a.ts", "extra"}, Exactly(""),
                Exactly("[corv][error] File 'a.ts' not found in snapshot\n"), 1),
    barrel_case("impact_suffix_is_no_path", {"impact", "a.ts"}, Exactly(""),
                Contains("[corv][error] File 'a.ts' not found in snapshot\n"), 1),
    barrel_case("who_imports_symbol", {"query", "who-imports", "alpha"},
                Exactly("who-imports 'alpha':\n  src/b.ts - imports via import\n  src/c.ts - imports via import\n")),
    barrel_case("who_imports_directory", {"query", "who-imports", "./src/"},
                Exactly("who-imports './src/':\n  src/c.ts - imports via import\n")),
    barrel_case("who_imports_separator_respected", {"query", "who-imports", "ta.ts"}, Exactly(""),
                Exactly("[corv][error] File 'ta.ts' not found in snapshot\n"), 1),
    barrel_case("who_imports_nobody", {"query", "who-imports", "src/c.ts"},
                Exactly("who-imports 'src/c.ts':\n  (no results)\n")),
    barrel_case("who_imports_json", {"--json", "query", "who-imports", "src/a.ts"},
                Exactly("{\n  \"kind\": \"who-imports\",\n  \"target\": \"src/a.ts\",\n  \"results\": [\n"
                        "    {\n      \"file\": \"src/b.ts\",\n      \"line\": null,\n"
                        "      \"context\": \"imports via import\"\n    },\n"
                        "    {\n      \"file\": \"src/index.ts\",\n      \"line\": null,\n"
                        "      \"context\": \"imports via re-export\"\n    }\n  ],\n"
                        "  \"via\": [\n    {\n      \"barrel\": \"src/index.ts\",\n      \"count\": 1,\n"
                        "      \"files\": [\n        \"src/c.ts\"\n      ]\n    }\n  ]\n}\n")),
    barrel_case("where_symbol_trimmed", {"query", "where-symbol", "  alpha  "},
                Matches("^where-symbol 'alpha':\n  src/a\\.ts:1 - export \\w+ alpha\n")),
    barrel_case("where_symbol_in_a_file", {"query", "where-symbol", "lib/two.ts::same"},
                Matches("^where-symbol 'lib/two.ts::same':\n  lib/two\\.ts:1 - export \\w+ same\n$")),
    barrel_case("where_symbol_in_a_file_without_it", {"query", "where-symbol", "src/b.ts::alpha"},
                Exactly("where-symbol 'src/b.ts::alpha':\n  (no results)\n")),
    barrel_case("where_symbol_nothing", {"query", "where-symbol", "nothing"},
                Exactly("where-symbol 'nothing':\n  (no results)\n")),
    barrel_case("where_symbol_json_empty", {"--json", "query", "where-symbol", "nothing"},
                Exactly("{\n  \"kind\": \"where-symbol\",\n  \"target\": \"nothing\",\n  \"results\": []\n}\n")),
    barrel_case("usage", {"query", "who-imports"}, Exactly(""),
                Contains("query command requires a kind and target.\nUsage: corv query <kind> <target>\n"
                         "Kinds: who-imports, where-symbol, component-of"),
                1),
    barrel_case("no_snapshot", {"--no-scan", "query", "where-symbol", "alpha"}, Exactly(""),
                Matches("^\\[corv\\]\\[error\\] .+\n$"), 1),
    // A file at the top is named by its path whatever its extension: here a
    // Go file whose package sibling uses it.
    {.name = "who_imports_top_level_go_file",
     .args = {"query", "who-imports", "util.go"},
     .expect_stdout = Exactly("who-imports 'util.go':\n  main.go - imports via implicit_symbol\n"),
     .files = {{"go.mod", "module example.com/m\n\ngo 1.21\n"},
               {"util.go", "package main\n\nfunc helper() int { return 1 }\n"},
               {"main.go", "package main\n\nfunc main() { _ = helper() }\n"}}},
};
CORV_CLI_CASES(CorvQueryKinds, kQuery);

// Unlike where-symbol, which succeeds with an empty result, `body` exits with 1 when nothing is
// found, in JSON as well. An ambiguous name depends on the format: text lists the candidates and
// exits with 1, while JSON returns both bodies with status 0. A cap of 0 is raised to 1, so
// `twice` shows its first line, the header range shrinks from 1-3 to 1-1 and the note says 1 of 3
// lines. A negative cap is rejected as not being a number instead of being raised the same way.
const std::vector<CliCase> kBody = {
    barrel_case("one", {"body", "twice"},
                Exactly("── twice [ts] src/twice.ts:1-3 ──\nexport function twice(n: number) {\n  return n * 2;\n}\n\n")),
    barrel_case("capped", {"body", "twice", "--line-cap", "0"},
                Exactly("── twice [ts] src/twice.ts:1-1 ──\nexport function twice(n: number) {\n"
                        "  … truncated: showing 1 of 3 lines (cap 1). Use --max-lines to widen.\n\n")),
    barrel_case("none", {"body", ""},
                Exactly("body '': (no source body found)\n"
                        "  hint: run `corv query where-symbol ` to locate the symbol first.\n"),
                Exactly(""), 1),
    barrel_case("several", {"body", "same"},
                Exactly("body 'same': multiple exact definitions found; choose one:\n  lib/one.ts:1-3 [ts]\n"
                        "  lib/two.ts:1-3 [ts]\n  hint: use a qualified symbol when available, e.g. Type::method.\n"),
                Exactly(""), 1),
    barrel_case("several_json", {"--json", "body", "same"},
                Matches("(?s)^\\{\n  \"symbol\": \"same\",\n  \"bodies\": \\[\n.*\"file\": \"lib/one.ts\".*"
                        "\"file\": \"lib/two.ts\".*\\]\n\\}\n$")),
    barrel_case("none_json", {"--json", "body", "nothing"},
                Exactly("{\n  \"symbol\": \"nothing\",\n  \"bodies\": []\n}\n"), Exactly(""), 1),
    barrel_case("bad_cap", {"body", "twice", "--max-lines", "-3"}, Exactly(""),
                Contains("--max-lines requires a number"), 1),
};
CORV_CLI_CASES(CorvBody, kBody);

}  // namespace
}  // namespace corv::testing
