// The Go analyser inside the scan, as users meet it: `corv '<jq>'` on a
// scanned fixture reads the Go file's record.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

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

}  // namespace
}  // namespace corv::testing
