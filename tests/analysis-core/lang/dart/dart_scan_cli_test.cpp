// The Dart analyser inside the scan, as users meet it: `corv '<jq>'` on a
// scanned fixture reads the Dart file's record; in a package, its own
// `package:` imports, relative imports, parts and exports reach files.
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

// The declared name maps `package:my_app/src/api.dart` to `lib/src/api.dart`; the indented
// `not_this` must not replace it. `dart:io` and the Flutter package have no file here and give no
// edge. `util.dart` is found beside `lib/app.dart` even without a leading `./`. Edges are expected
// in path order, so the re-export comes before the import that precedes it in the source. The
// impact report counts both a package import and a relative export as direct consumers.
const std::vector<CliCase> kPackageCases = {
    {.name = "package_and_relative_imports",
     .args = {"[.edges[] | [.from, .to, .label]]", "-c"},
     .expect_stdout = Exactly("[[\"bin/app.dart\",\"lib/src/api.dart\",\"import\"],"
                              "[\"lib/app.dart\",\"lib/src/api.dart\",\"reexport\"],"
                              "[\"lib/app.dart\",\"lib/util.dart\",\"import\"]]\n"),
     .files = {{"pubspec.yaml", "name: my_app # the package\nversion: 1.0.0\ndependencies:\n  name: not_this\n"},
               {"bin/app.dart",
                "import 'dart:io';\nimport 'package:my_app/src/api.dart';\nimport 'package:flutter/material.dart';\n"
                "void main() {}\n"},
               {"lib/app.dart", "import 'util.dart';\nexport 'src/api.dart';\n"},
               {"lib/util.dart", "int util() => 1;\n"},
               {"lib/src/api.dart", "class Api {}\n"}}},
    {.name = "impact_through_the_package_name",
     .args = {"impact", "lib/src/api.dart"},
     .expect_stdout = Exactly("Impact analysis for: lib/src/api.dart\n\nDirect consumers (2 files):\n"
                              "  bin/app.dart (import)\n  lib/app.dart (re-export)\n\n"
                              "[!] Removing this file would affect 2 files (max depth: 1)\n"),
     .files = {{"pubspec.yaml", "name: my_app\n"},
               {"bin/app.dart", "import 'package:my_app/src/api.dart';\n"},
               {"lib/app.dart", "export 'src/api.dart';\n"},
               {"lib/src/api.dart", "class Api {}\n"}}},
};

CORV_CLI_CASES(DartPackageImports, kPackageCases);

}  // namespace
}  // namespace corv::testing
