// What package.json and pyproject.toml files declare as entry points, as the
// snapshot header keeps it: every target as written, a root package.json
// only with what its summary leaves out, and the manifests found in the
// folders of the scanned files.
#include "passes/manifests/declared_entry_points.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "snapshot/new_file_analysis.h"
#include "tests/support/fixture_repo.h"

namespace corv::analyzer {
namespace {

using Entries = std::vector<snapshot::DeclaredEntryPoint>;

}  // namespace
}  // namespace corv::analyzer

namespace corv::snapshot {
// GoogleTest finds PrintTo through the namespace of the printed type, so this has to stand in
// corv::snapshot. Without it a failed comparison would not show entries in this readable form.
void PrintTo(const DeclaredEntryPoint& entry, std::ostream* out) {
    *out << entry.manifest << " " << entry.field << " " << entry.target;
}
}  // namespace corv::snapshot

namespace corv::analyzer {
namespace {

// The manifest path does double duty: its ending selects the parser, and it is repeated in every
// expected entry.
struct DeclarationCase {
    std::string name;
    std::string manifest;
    std::string text;
    Entries expected;
};

void PrintTo(const DeclarationCase& test_case, std::ostream* out) { *out << test_case.name; }

class DeclaredEntryPointCases : public ::testing::TestWithParam<DeclarationCase> {};

// Lists are compared as a whole, so a missing entry, an extra one or a changed order fails. A path
// ending in .toml goes to the pyproject parser and any other path to the package.json parser.
TEST_P(DeclaredEntryPointCases, TargetsAsWritten) {
    const DeclarationCase& test_case = GetParam();
    const Entries found = test_case.manifest.ends_with(".toml")
                              ? pyproject_entry_points(test_case.manifest, test_case.text)
                              : package_json_entry_points(test_case.manifest, test_case.text);
    EXPECT_EQ(found, test_case.expected);
}

// Both paths lie below the root. That matters for package.json, since the root one is reported
// only in part while a nested one is reported in full.
const std::string kNested = "packages/p/package.json";
const std::string kPyProject = "tools/pyproject.toml";

// Targets that are not strings, such as "q":7 or a null export, are skipped, and so are patterns
// with a star. Within exports, conditions come out in key order: "default" gives ./a.mjs before
// "types" gives ./t.d.mts, though the text has them reversed. A named package without a main gets
// an empty field and the target index. For the root, main, types and the import condition are left
// out, while typings and require remain. A Poetry script of type "file" yields nothing, and text
// that cannot be parsed gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Manifests, DeclaredEntryPointCases,
    ::testing::Values(
        DeclarationCase{"nested_package_every_field", kNested,
                        R"({"name":"p","main":"lib/main.js","module":"esm/main.mjs","types":"lib/main.d.ts",)"
                        R"("typings":"lib/old.d.ts","bin":{"p":"./bin/p.js","q":7}})",
                        {{kNested, "main", "lib/main.js"},
                         {kNested, "module", "esm/main.mjs"},
                         {kNested, "types", "lib/main.d.ts"},
                         {kNested, "typings", "lib/old.d.ts"},
                         {kNested, "bin", "./bin/p.js"}}},
        DeclarationCase{"bin_string", kNested, R"({"bin":"cli.js"})", {{kNested, "bin", "cli.js"}}},
        DeclarationCase{"exports_conditions_fallbacks_and_patterns", kNested,
                        R"({"main":"a.js","exports":{".":{"import":{"types":"./t.d.mts","default":"./a.mjs"},)"
                        R"("require":"./a.cjs"},"./x":["./x.js","./x-old.js"],"./f/*":"./f/*.js","./no":null}})",
                        {{kNested, "main", "a.js"},
                         {kNested, "exports", "./a.mjs"},
                         {kNested, "exports", "./t.d.mts"},
                         {kNested, "exports", "./a.cjs"},
                         {kNested, "exports", "./x.js"},
                         {kNested, "exports", "./x-old.js"}}},
        DeclarationCase{"named_package_without_main_loads_its_index", kNested, R"({"name":"p","type":"module"})",
                        {{kNested, "", "index"}}},
        DeclarationCase{"marker_without_name_declares_nothing", kNested, R"({"type":"module"})", {}},
        DeclarationCase{"not_json", kNested, "{", {}},
        DeclarationCase{"root_keeps_only_what_its_summary_leaves_out", "package.json",
                        R"({"name":"app","main":"lib/a.js","types":"a.d.ts","typings":"b.d.ts",)"
                        R"("exports":{".":{"import":"./lib/a.mjs","require":"./lib/a.cjs"}}})",
                        {{"package.json", "typings", "b.d.ts"}, {"package.json", "exports", "./lib/a.cjs"}}},
        DeclarationCase{"pyproject_tables", kPyProject,
                        "[project]\nname = \"t\"\n[project.scripts]\nt = \"t.cli:main\"\n"
                        "[project.gui-scripts]\ntg = \"t.gui:run\"\n"
                        "[project.entry-points.\"t.plugins\"]\nx = \"t.extra\"\n"
                        "[tool.poetry.scripts]\np = \"t.poetry:go\"\nq = { callable = \"t.q:go\" }\n"
                        "r = { reference = \"bin/r.sh\", type = \"file\" }\n"
                        "[tool.poetry.plugins.\"t.hooks\"]\nh = \"t.hooks:h\"\n",
                        {{kPyProject, "project.scripts", "t.cli:main"},
                         {kPyProject, "project.gui-scripts", "t.gui:run"},
                         {kPyProject, "project.entry-points.t.plugins", "t.extra"},
                         {kPyProject, "tool.poetry.scripts", "t.poetry:go"},
                         {kPyProject, "tool.poetry.scripts", "t.q:go"},
                         {kPyProject, "tool.poetry.plugins.t.hooks", "t.hooks:h"}}},
        DeclarationCase{"pyproject_not_toml", kPyProject, "[project\n", {}}),
    [](const auto& info) { return info.param.name; });

// Manifests are looked for from each scanned file's folder upwards: packages/p/lib/deep/x.js leads
// to the one in packages/p, two folders up. The manifest in unscanned is not reported, because no
// scanned file lies in or below that folder.
TEST(DeclaredEntryPoints, ManifestsInTheFoldersOfScannedFilesAndAbove) {
    const testing::FixtureRepo repo({{"package.json", R"({"name":"root","main":"index.js"})"},
                                     {"packages/p/package.json", R"({"bin":"cli.js"})"},
                                     {"packages/p/lib/deep/x.js", "x\n"},
                                     {"libs/py/pyproject.toml", "[project.scripts]\nt = \"t.cli:main\"\n"},
                                     {"libs/py/src/t/cli.py", "x\n"},
                                     {"unscanned/package.json", R"({"bin":"cli.js"})"}});
    // Only these two files count as scanned, although the fixture holds more on disk.
    std::vector<snapshot::FileAnalysis> files = {new_file_analysis("packages/p/lib/deep/x.js"),
                                                 new_file_analysis("libs/py/src/t/cli.py")};
    // The root manifest is reached too but adds no entry, as its main is already in the summary.
    // The result has libs/py before packages/p, the reverse of the scanned files. Targets are not
    // joined to their folder: cli.js stays cli.js, and it is listed although the fixture has no
    // such file.
    EXPECT_EQ(collect_declared_entry_points(repo.path(), files),
              (Entries{{"libs/py/pyproject.toml", "project.scripts", "t.cli:main"},
                       {"packages/p/package.json", "bin", "cli.js"}}));
}

}  // namespace
}  // namespace corv::analyzer
