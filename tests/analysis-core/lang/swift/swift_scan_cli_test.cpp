// The Swift analyser inside the scan, as users meet it: `corv '<jq>'` on a
// scanned fixture reads the Swift file's record.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"

namespace corv::testing {
namespace {

// Runs whole scans on Swift fixtures and reads the results back through jq filters and `corv
// impact`. The first table checks a single file's record, the second checks the edges drawn from
// symbol names alone. In the record, usages sort by byte value, so capitals come first. `testable`
// and the imported module names count as usages, while the declared `Store`, `shared` and `load`
// do not.
const std::vector<CliCase> kCases = {
    {.name = "imports_declarations_and_sorted_usages",
     .args = {".files[] | select(.path == \"Sources/Store.swift\") | [.language, [.imports[] | [.source, .line]], "
              "[.exports[] | [.name, .kind, .line]], [.symbol_usages[] | [.name, .line]]]",
              "-c"},
     .expect_stdout = Exactly("[\"swift\",[[\"Foundation\",1],[\"App\",2]],[[\"Store\",\"class\",4],"
                              "[\"shared\",\"let\",5],[\"load\",\"func\",6]],[[\"App\",2],[\"Foundation\",1],"
                              "[\"Item\",6],[\"fetch\",6],[\"testable\",2],[\"url\",6]]]\n"),
     .files = {{"Sources/Store.swift",
                "import Foundation\n@testable import App\n\npublic final class Store {\n    static let shared = "
                "Store()\n    func load() -> Item { fetch(url) } // cached\n}\n"}}},
};

CORV_CLI_CASES(SwiftScanJq, kCases);

// A Swift file beside TypeScript files that export the names it uses.
const std::vector<FixtureFile> kBesideTypeScript = {
    {"App/Shell.swift",
     "import WebKit\nimport os.log\n\nfinal class Shell {\n    func open() { let s = Store(); helper(s) }\n}\n"},
    {"App/Store.swift", "class Store {}\n"},
    {"web/store.ts", "export class Store {}\nexport function helper() {}\n"},
};

// `Store` is declared in Swift and also exported from TypeScript, yet only the Swift file gets the
// edge. `helper` exists in TypeScript alone and gives none. The impact pattern accepts either
// notice but only one line after the heading, so a list of consumers would fail it.
const std::vector<CliCase> kImplicitCases = {
    {.name = "implicit_edges_stay_among_swift_files",
     .args = {"[.edges[] | [.from, .to, .label]]", "-c"},
     .expect_stdout = Exactly("[[\"App/Shell.swift\",\"App/Store.swift\",\"implicit_symbol\"]]\n"),
     .files = kBesideTypeScript},
    {.name = "typescript_file_has_no_swift_consumer",
     .args = {"impact", "web/store.ts"},
     .expect_stdout = Matches("^Impact analysis for: web/store.ts\n\n\\[(OK|i)\\] [^\n]*\n$"),
     .files = kBesideTypeScript},
};

CORV_CLI_CASES(SwiftImplicitEdges, kImplicitCases);

}  // namespace
}  // namespace corv::testing
