// The Dart analyser inside the scan, as users meet it: `corv '<jq>'` on a
// scanned fixture reads the Dart file's record.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

const std::vector<CliCase> kCases = {
    {.name = "directives_and_declarations",
     .args = {".files[] | select(.path == \"lib/main.dart\") | [.language, [.imports[] | [.source, .is_bare]], "
              "[.reexports[] | [.source, .kind]], [.exports[] | [.name, .kind, .line]]]",
              "-c"},
     .expect_stdout = Exactly("[\"dart\",[[\"package:flutter/material.dart\",true],[\"../util.dart\",false]],"
                              "[[\"src/api.dart\",\"Star\"]],[[\"kMax\",\"const\",5],[\"retries\",\"var\",6],"
                              "[\"Home\",\"class\",8],[\"main\",\"function\",10]]]\n"),
     .files = {{"lib/main.dart",
                "import 'package:flutter/material.dart';\nimport '../util.dart';\nexport 'src/api.dart' show Api;\n\n"
                "const kMax = 3;\nfinal retries = 2;\n\nclass Home {}\n\nvoid main() {\n}\n"}}},
};

CORV_CLI_CASES(DartScanJq, kCases);

}  // namespace
}  // namespace corv::testing
