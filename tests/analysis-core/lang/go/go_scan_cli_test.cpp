// The Go analyser inside the scan, as users meet it: `corv '<jq>'` on a
// scanned fixture reads the Go file's record; on a module, `corv impact`
// follows an import of the module's own package to every file of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"

namespace corv::testing {
namespace {

// The fixture has no go.mod, and both imports stay `Unknown`, even `./util`, whose directory
// exists. Only capitalised names count as exports, so `main` is missing from that list.
// `local_uses` keeps repeats: `main` is counted twice, and it is also the last entry although
// `Println(Limit)` stands later in the text.
const std::vector<CliCase> kCases = {
    {.name = "imports_exports_and_uses",
     .args = {".files[] | select(.path == \"main.go\") | [.language, [.imports[] | [.source, .line, .is_bare, "
              ".resolution]], [.exports[] | [.name, .kind, .line]], .local_uses[-1], "
              "([.local_uses[] | select(. == \"main\")] | length)]",
              "-c"},
     .expect_stdout = Exactly("[\"go\",[[\"fmt\",null,true,\"Unknown\"],[\"./util\",null,false,\"Unknown\"]],"
                              "[[\"Limit\",\"const\",8],[\"Server\",\"type\",10],[\"Run\",\"function\",12]],\"main\",2]\n"),
     .files = {{"main.go", "package main\n\nimport (\n\t\"fmt\"\n\t\"./util\"\n)\n\nconst Limit = 3\n\ntype Server "
                           "struct{}\n\nfunc Run() {}\n\nfunc main() {\n\tfmt.Println(Limit)\n}\n"},
               {"util/util.go", "package util\n"}}},
};

CORV_CLI_CASES(GoScanJq, kCases);

// Package `sub` has two ordinary files and a test file, so an import edge can be checked for
// reaching the first two and leaving out the third. `helper` is lower-case and used across files,
// which gives the edge inside the package. `example.com/other/x` lies outside the module and must
// stay unresolved.
const std::vector<FixtureFile> kModule = {
    {"go.mod", "module example.com/m // the module\n\ngo 1.21\n"},
    {"main.go", "package main\n\nimport (\n\t\"fmt\"\n\t\"example.com/m/sub\"\n\t\"example.com/other/x\"\n)\n\n"
                "func main() { fmt.Println(sub.Do()) }\n"},
    {"sub/sub.go", "package sub\n\nfunc Do() int { return helper() }\n"},
    {"sub/helper.go", "package sub\n\nfunc helper() int { return 1 }\n"},
    {"sub/sub_test.go", "package sub\n"},
};

// Every case gets its own copy of `kModule`. The table below calls this while globals are being
// initialised, so `kModule` has to stay defined above that table in this file; the other way
// round, the copy would read a vector not yet constructed.
CliCase module_case(std::string name, std::vector<std::string> args, std::string expected) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = Exactly(std::move(expected)),
            .files = kModule};
}

// One import fans out into an edge per non-test file of the package, but an import record has a
// single `resolved_path`, which names `sub/helper.go`, the first of them by name. The two
// `Dependents unknown` cases have no incoming edge: `main.go` is reported as an entry point, and
// the test file gets a message that its users cannot be known, rather than a count of zero. The
// expected text is compared whole, so edge order and blank lines matter.
const std::vector<CliCase> kModuleCases = {
    module_case("import_reaches_the_package_files", {"[.edges[] | [.from, .to, .label]]", "-c"},
                "[[\"main.go\",\"sub/helper.go\",\"import\"],[\"main.go\",\"sub/sub.go\",\"import\"],"
                "[\"sub/sub.go\",\"sub/helper.go\",\"implicit_symbol\"]]\n"),
    module_case("import_names_the_first_package_file",
                {".files[] | select(.path == \"main.go\") | [.imports[] | [.source, .resolved_path, .resolution]]",
                 "-c"},
                "[[\"fmt\",null,\"Unknown\"],[\"example.com/m/sub\",\"sub/helper.go\",\"Local\"],"
                "[\"example.com/other/x\",null,\"Unknown\"]]\n"),
    module_case("impact_lists_the_importer", {"impact", "sub/sub.go"},
                "Impact analysis for: sub/sub.go\n\nDirect consumers (1 files):\n  main.go (import)\n\n"
                "[!] Removing this file would affect 1 files (max depth: 1)\n"),
    module_case("entry_point_is_never_safe_to_remove", {"impact", "main.go"},
                "Impact analysis for: main.go\n\n[i] Dependents unknown: main.go is an entry point\n"),
    module_case("package_files_use_each_other_unseen", {"impact", "sub/sub_test.go"},
                "Impact analysis for: sub/sub_test.go\n\n[i] Dependents unknown: go imports are not resolved to "
                "files\n"),
};

CORV_CLI_CASES(GoModuleImports, kModuleCases);

// One package: files using each other's names (an unexported one among
// them), two build variants of one function, package-level declarations of
// every form, an external test package and a test holding a Go program in a
// string.
const std::vector<FixtureFile> kPackage = {
    {"go.mod", "module example.com/m\n\ngo 1.21\n"},
    {"pkg/a.go", "package pkg\n\nfunc helper() int { return 1 }\n"},
    {"pkg/b.go", "package pkg\n\nfunc Use() int { return helper() + len(Platform()) }\n"},
    {"pkg/state.go", "package pkg\n\nconst (\n\tlimit = 3\n\tName, other = \"n\", 2\n)\n\nvar (\n\tcache = "
                     "map[string]int{\n\t\t\"a\": 1,\n\t}\n)\n\ntype (\n\tstate struct{}\n\tlist[T any] []T\n)\n\n"
                     "func (s *state) reset() {}\n\nfunc init() {}\n\nvar src = `\nfunc inRaw() {}\n`\n"},
    {"pkg/p_linux.go", "package pkg\n\nfunc Platform() string { return \"linux\" }\n"},
    {"pkg/p_windows.go", "package pkg\n\nfunc Platform() string { return \"windows\" }\n"},
    {"pkg/a_test.go", "package pkg_test\n\nimport \"testing\"\n\nfunc TestHelper(t *testing.T) { _ = Use }\n"},
    {"pkg/gen_test.go", "package pkg\n\nimport \"testing\"\n\nfunc TestGen(t *testing.T) {\n\tsrc := `package main\n\n"
                        "import \"example.com/m/gen\"\n\nfunc main() {}\n`\n\t_ = src\n}\n"},
};

// Works as `module_case` does, with `kPackage` copied in its place; the same rule of definition
// order holds for `kPackage` and the table below.
CliCase package_case(std::string name, std::vector<std::string> args, std::string expected) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = Exactly(std::move(expected)),
            .files = kPackage};
}

const std::vector<CliCase> kPackageCases = {
    package_case("files_of_a_package_use_each_other", {"[.edges[] | [.from, .to, .label]]", "-c"},
                 "[[\"pkg/b.go\",\"pkg/a.go\",\"implicit_symbol\"],[\"pkg/b.go\",\"pkg/p_linux.go\",\"implicit_symbol\"],"
                 "[\"pkg/b.go\",\"pkg/p_windows.go\",\"implicit_symbol\"]]\n"),
    package_case("package_level_declarations",
                 {".files[] | select(.path == \"pkg/state.go\") | [.local_symbols[] | [.name, .kind, .line]]", "-c"},
                 "[[\"limit\",\"const\",4],[\"other\",\"const\",5],[\"cache\",\"var\",9],[\"state\",\"type\",15],"
                 "[\"list\",\"type\",16],[\"reset\",\"function\",19],[\"src\",\"var\",23]]\n"),
    package_case("impact_lists_the_package_user", {"impact", "pkg/a.go"},
                 "Impact analysis for: pkg/a.go\n\nDirect consumers (1 files):\n  pkg/b.go (implicit_symbol)\n\n"
                 "[!] Removing this file would affect 1 files (max depth: 1)\n"),
    package_case("a_go_program_in_a_string_imports_nothing",
                 {".files[] | select(.path == \"pkg/gen_test.go\") | [.imports[].source]", "-c"}, "[\"testing\"]\n"),
};

CORV_CLI_CASES(GoPackageFiles, kPackageCases);

}  // namespace
}  // namespace corv::testing
