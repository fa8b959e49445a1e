// The exemption rules of the dead-export pass: a table of file rules
// (F1-F14) and export rules (E1-E9) run through the pass itself, the
// settings that switch them, the predicates behind them, and the two rules
// that read files beside the snapshot, resolved against each file's root.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "findings/dead_exports/dead_export_exemptions.h"
#include "findings/dead_exports/dead_exports.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

// Builds small file records by hand, runs them through find_dead_exports and compares the symbols
// that come out. No record here has an import, so an export is missing from the result only when a
// rule exempts it. The table rows carry one export each and pass through reported(), which turns a
// row into a record and a config. The same rows are then judged again in one shared run. The later
// tests build their own records, and write files into temporary roots where a rule reads the disk.
snapshot::ExportSymbol export_symbol(std::string name, std::string kind, std::optional<std::uint64_t> line,
                                    std::string export_type = "named") {
    snapshot::ExportSymbol symbol;
    symbol.name = std::move(name);
    symbol.kind = std::move(kind);
    symbol.export_type = std::move(export_type);
    symbol.line = line;
    return symbol;
}


namespace fs = std::filesystem;
using snapshot::ExportSymbol;
using snapshot::FileAnalysis;

// The first three flags are copied into DeadFilterConfig, while high_confidence is passed to the
// pass as an argument of its own.
struct Setting {
    bool with_tests = false;
    bool with_helpers = false;
    bool library_mode = false;
    bool high_confidence = false;
};

// A row that sets neither reported nor is_test describes an ordinary file whose export must be
// exempted. Designated initializers have to follow the order of declaration, so a row names
// setting before reported and reported before is_test; reordering the fields breaks the rows.
struct ExemptionCase {
    std::string name;
    std::string path;
    std::string language;
    std::string symbol;
    std::string kind = "function";
    Setting setting{};
    bool reported = false;
    bool is_test = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExemptionCase. Without it a failure would print the raw bytes of the struct instead of the name
// of the row.
void PrintTo(const ExemptionCase& c, std::ostream* out) { *out << c.name; }

// Judges one row as a snapshot of a single file with a single export, so a non-empty result can
// only mean that this export was reported. The root is a path meant not to exist: rules that read
// files find nothing there, and the verdict rests on the path, language, name, kind and flags of
// the row.
bool reported(const ExemptionCase& c) {
    FileAnalysis record;
    record.path = c.path;
    record.language = c.language;
    record.is_test = c.is_test;
    record.exports.push_back(export_symbol(c.symbol, c.kind, 1));
    DeadFilterConfig config;
    // Only these three switches vary from row to row. The Python library switch and the example
    // globs keep their defaults here and have tests of their own below.
    config.with_tests = c.setting.with_tests;
    config.with_helpers = c.setting.with_helpers;
    config.library_mode = c.setting.library_mode;
    return !find_dead_exports({record}, c.setting.high_confidence, std::nullopt, config, {"/nonexistent"}).empty();
}

class Exemptions : public ::testing::TestWithParam<ExemptionCase> {};
// The path is added to the failure message because the test name shows only the name of the row.
TEST_P(Exemptions, Apply) { EXPECT_EQ(reported(GetParam()), GetParam().reported) << GetParam().path; }

// Each constant turns on one switch and leaves the others false, so a row that uses it differs
// from the default in one respect. They must stay above kCases, whose rows copy them.
const Setting tests_on{.with_tests = true};
const Setting helpers_on{.with_helpers = true};
const Setting library{.library_mode = true};
const Setting high{.high_confidence = true};

// Many rows come in pairs that differ in one respect: examples/basic.ts is reported by default and
// exempt in library mode, while src/examples/basic.ts is exempt in both. The E6 rows turn
// with_tests on, which switches off the file rule for test paths (see
// F4_tests_at_root_with_tests), so their exemption has to come from an export rule. The start of a
// name matters as well: the one-run test below picks its rows by it.
const std::vector<ExemptionCase> kCases = {
    {.name = "plain_file_reports", .path = "src/a.ts", .language = "ts", .symbol = "x", .reported = true},
    {.name = "F1_jsx_runtime", .path = "src/JSX_Runtime/x.ts", .language = "ts", .symbol = "x"},
    {.name = "F1_jsx_runtime_other_language", .path = "src/jsx-runtime.rs", .language = "rs", .symbol = "x", .reported = true},
    {.name = "F2_test_flag", .path = "src/a.ts", .language = "ts", .symbol = "x", .is_test = true},
    {.name = "F2_test_flag_with_tests", .path = "src/a.ts", .language = "ts", .symbol = "x", .setting = tests_on, .reported = true, .is_test = true},
    {.name = "F3_plugin_registrant", .path = "lib/generated_plugin_registrant.dart", .language = "dart", .symbol = "x"},
    {.name = "F4_stories_any_case", .path = "src/Button.Stories.tsx", .language = "ts", .symbol = "x"},
    {.name = "F4_stories_with_tests", .path = "src/Button.Stories.tsx", .language = "ts", .symbol = "x", .setting = tests_on, .reported = true},
    {.name = "F4_e2e", .path = "app/e2e/login.ts", .language = "ts", .symbol = "x"},
    {.name = "F5_examples_nested", .path = "src/examples/basic.ts", .language = "ts", .symbol = "x"},
    {.name = "F5_examples_nested_library", .path = "src/examples/basic.ts", .language = "ts", .symbol = "x", .setting = library},
    {.name = "F5_playground_at_root", .path = "playground/app/main.ts", .language = "ts", .symbol = "x"},
    {.name = "F5_samples_at_root", .path = "Samples/a.ts", .language = "ts", .symbol = "x"},
    {.name = "F5_playground_as_name_prefix", .path = "playgrounds/a.ts", .language = "ts", .symbol = "x", .reported = true},
    {.name = "F4_tests_at_root", .path = "tests/helpers.ts", .language = "ts", .symbol = "x"},
    {.name = "F4_tests_at_root_with_tests", .path = "tests/helpers.ts", .language = "ts", .symbol = "x", .setting = tests_on, .reported = true},
    {.name = "F6_demo_top_outside_library", .path = "demo/a.ts", .language = "ts", .symbol = "x", .reported = true},
    {.name = "F6_examples_top_outside_library", .path = "examples/basic.ts", .language = "ts", .symbol = "x", .reported = true},
    {.name = "F6_examples_top_library", .path = "examples/basic.ts", .language = "ts", .symbol = "x", .setting = library},
    {.name = "F6_cookbook_outside_library", .path = "src/cookbook/x.ts", .language = "ts", .symbol = "x", .reported = true},
    {.name = "F6_cookbook_library", .path = "src/cookbook/x.ts", .language = "ts", .symbol = "x", .setting = library},
    {.name = "F7_testfixtures", .path = "src/TestFixtures/a.ts", .language = "ts", .symbol = "x"},
    {.name = "F8_declaration_file", .path = "src/types.d.ts", .language = "ts", .symbol = "x"},
    {.name = "F8_freezed", .path = "lib/a.freezed.dart", .language = "dart", .symbol = "x"},
    {.name = "F9_config", .path = "vite.config.ts", .language = "ts", .symbol = "x"},
    {.name = "F10_scripts", .path = "scripts/release.ts", .language = "ts", .symbol = "x"},
    {.name = "F10_scripts_with_helpers", .path = "scripts/release.ts", .language = "ts", .symbol = "x", .setting = helpers_on, .reported = true},
    {.name = "F10_nested_docs", .path = "pkg/docs/a.ts", .language = "ts", .symbol = "x"},
    {.name = "F10_shell_hook", .path = "Hooks/pre-commit.sh", .language = "shell", .symbol = "x"},
    {.name = "F10_shell_hook_with_helpers", .path = "Hooks/pre-commit.sh", .language = "shell", .symbol = "x", .setting = helpers_on, .reported = true},
    {.name = "F11_sveltekit_page", .path = "src/routes/+page.ts", .language = "ts", .symbol = "x"},
    {.name = "F11_next_route", .path = "app/api/route.ts", .language = "ts", .symbol = "x"},
    {.name = "F11_runtime_js_only", .path = "src/runtime/a.ts", .language = "ts", .symbol = "x"},
    {.name = "F11_runtime_rust", .path = "src/runtime/a.rs", .language = "rs", .symbol = "x", .reported = true},
    {.name = "F11_hooks_file", .path = "src/hooks.ts", .language = "ts", .symbol = "x"},
    {.name = "F11_hooks_file_at_root", .path = "hooks.ts", .language = "ts", .symbol = "x", .reported = true},
    {.name = "F11_page_inside_a_name", .path = "src/homepage.tsx", .language = "ts", .symbol = "x", .reported = true},
    {.name = "F11_page_named_folder", .path = "src/page.tsx.d/a.ts", .language = "ts", .symbol = "x"},
    {.name = "F9_config_folder", .path = "src/app.config.d/a.ts", .language = "ts", .symbol = "x"},
    {.name = "F4_mocks_in_a_name", .path = "src/api__MOCKS__.ts", .language = "ts", .symbol = "x"},
    {.name = "F12_package_entry", .path = "repo/packages/ui/index.ts", .language = "ts", .symbol = "x"},
    {.name = "F11_app_routes_at_root", .path = "app/routes/users.ts", .language = "ts", .symbol = "x"},
    {.name = "F12_package_entry_at_root", .path = "packages/ui/index.ts", .language = "ts", .symbol = "x"},
    {.name = "F12_plain_index", .path = "src/ui/index.ts", .language = "ts", .symbol = "x", .reported = true},
    {.name = "F13_lib_rs", .path = "src/lib.rs", .language = "rs", .symbol = "x"},
    {.name = "F13_crate_main", .path = "crates/x/src/main.rs", .language = "rs", .symbol = "x"},
    {.name = "F13_library_rs", .path = "src/library.rs", .language = "rs", .symbol = "x", .reported = true},
    {.name = "E1_make", .path = "Makefile", .language = "make", .symbol = "build"},
    {.name = "E2_shell_variable", .path = "bin/env.sh", .language = "shell", .symbol = "PATH_X", .kind = "variable"},
    {.name = "E2_shell_function", .path = "bin/env.sh", .language = "shell", .symbol = "setup", .reported = true},
    {.name = "E3_reexport", .path = "src/a.ts", .language = "ts", .symbol = "x", .kind = "reexport"},
    {.name = "E4_rust_args_name", .path = "src/cli.rs", .language = "rs", .symbol = "BuildArgs", .kind = "struct"},
    {.name = "E4_rust_request_name", .path = "src/api.rs", .language = "rs", .symbol = "LoginRequest", .kind = "struct"},
    {.name = "E5_version", .path = "pkg/a.py", .language = "py", .symbol = "__version__", .kind = "variable"},
    {.name = "E5_conftest_def", .path = "pkg/conftest.py", .language = "py", .symbol = "db", .kind = "def"},
    {.name = "E5_mixin", .path = "pkg/a.py", .language = "py", .symbol = "AuthMixin", .kind = "class"},
    {.name = "E5_test_def", .path = "pkg/a.py", .language = "py", .symbol = "test_x", .kind = "def"},
    {.name = "E5_def_without_test_prefix", .path = "pkg/a.py", .language = "py", .symbol = "testing", .kind = "def", .reported = true},
    {.name = "E5_test_class", .path = "pkg/a.py", .language = "py", .symbol = "TestA", .kind = "class"},
    {.name = "E5_stdlib_constant", .path = "cpython/Lib/os.py", .language = "py", .symbol = "SEEK_SET", .kind = "variable"},
    {.name = "E5_stdlib_private", .path = "Lib/os.py", .language = "py", .symbol = "_helper", .kind = "def", .reported = true},
    {.name = "E6_python_test_path", .path = "pkg/test_models.py", .language = "py", .symbol = "helper", .kind = "def", .setting = tests_on},
    {.name = "E6_any_language", .path = "src/Test/a.ts", .language = "ts", .symbol = "x", .setting = tests_on},
    {.name = "E7_page_default", .path = "src/homepage.tsx", .language = "ts", .symbol = "default"},
    {.name = "E8_jsx_runtime_name", .path = "src/a.tsx", .language = "ts", .symbol = "Fragment"},
    {.name = "E8_framework_loader", .path = "src/a.ts", .language = "ts", .symbol = "load"},
    {.name = "E8_extension_activate", .path = "src/extension.ts", .language = "ts", .symbol = "activate"},
    {.name = "E8_extension_other", .path = "src/extension.ts", .language = "ts", .symbol = "helper", .reported = true},
    {.name = "E9_default_high", .path = "src/a.ts", .language = "ts", .symbol = "default", .setting = high},
    {.name = "E9_default_normal", .path = "src/a.ts", .language = "ts", .symbol = "default", .reported = true},
};

// The row name becomes the end of the test name, as in Rules/Exemptions.Apply/F9_config.
// GoogleTest accepts only letters, digits and underscores there and requires each name to be
// unique.
INSTANTIATE_TEST_SUITE_P(Rules, Exemptions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ExemptionCase>& info) { return info.param.name; });

// The file rules read each folder's path once for the files that follow
// each other in it: judged in one run, in path order, every file of the
// table gets the verdict it gets alone (each export named after its case).
TEST(Exemptions, OneRunOfManyFoldersAgreesWithEachFileAlone) {
    std::vector<ExemptionCase> cases;
    for (const ExemptionCase& c : kCases) {
        // Rows of the export rules are left out because their verdict hangs on the symbol, and
        // this test replaces the symbol with the name of the row.
        const bool file_rule = c.name.starts_with("F") || c.name.starts_with("plain");
        // One run has one config, so a row that needs a switch cannot take part. high_confidence
        // needs no check here, since the only row that sets it belongs to an export rule and is
        // already dropped.
        if (!file_rule || c.setting.with_tests || c.setting.with_helpers || c.setting.library_mode) continue;
        cases.push_back(c);
    }
    // Sorting brings files of one folder together, which is the order in which a folder verdict
    // could leak into the next file. Rows with equal paths may land in either order. That does no
    // harm, as the results are compared by row name.
    std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    std::vector<FileAnalysis> files;
    std::set<std::string> expected;
    for (const ExemptionCase& c : cases) {
        // The reference is good only until the next emplace_back, which may move the records, so
        // it is used within this turn of the loop and not kept.
        FileAnalysis& record = files.emplace_back();
        record.path = c.path;
        record.language = c.language;
        record.is_test = c.is_test;
        // Row names are unique, so the symbol tells which row was reported even where two records
        // share a path: src/a.ts occurs both as plain_file_reports, which is reported, and as
        // F2_test_flag, which is not.
        record.exports.push_back(export_symbol(c.name, c.kind, 1));
        if (c.reported) expected.insert(c.name);
    }
    // Both sides are sets, so the order in which the pass reports does not matter here.
    std::set<std::string> found;
    for (const DeadExport& dead : find_dead_exports(files, false, std::nullopt, DeadFilterConfig{}, {"/nonexistent"})) {
        found.insert(dead.symbol);
    }
    EXPECT_EQ(found, expected);
}

FileAnalysis rust_file(std::string path, std::vector<std::pair<std::string, std::string>> exports) {
    FileAnalysis record;
    record.path = std::move(path);
    record.language = "rs";
    for (auto& [name, kind] : exports) {
        record.exports.push_back(export_symbol(name, kind, 1));
    }
    return record;
}

// Asks is_exempt_file directly, since the rule judges the file as a whole by counting its exports.
// The first list holds eight constants and one function, which is enough constants and few enough
// others.
TEST(Exemptions, F14RustConstantModules) {
    std::vector<std::pair<std::string, std::string>> exports;
    for (int i = 0; i < 8; ++i) exports.emplace_back("LIMIT_" + std::to_string(i), "const");
    exports.emplace_back("helper", "fn");
    const DeadFilterConfig config;
    ExemptionContext context{config, false, std::nullopt, false};
    EXPECT_TRUE(is_exempt_file(rust_file("src/consts.rs", exports), context));
    // Seven constants are not enough; three other exports are too many.
    std::vector<std::pair<std::string, std::string>> seven(exports.begin() + 1, exports.end());
    // Skipping the first element leaves LIMIT_1 to LIMIT_7 and helper, so the number of constants
    // is the only thing that changed.
    EXPECT_FALSE(is_exempt_file(rust_file("src/consts.rs", seven), context));
    exports.emplace_back("other", "fn");
    exports.emplace_back("third", "struct");
    // All eight constants are still there, now beside helper, other and third, so the refusal
    // comes from the number of other exports.
    EXPECT_FALSE(is_exempt_file(rust_file("src/consts.rs", exports), context));
}

// Five paths cover the outcomes of reading a Rust source for its derive marker: a real marker, a
// loose match, no match, a path that is a directory, and a path that climbs out of the root. The
// first two exempt the export and the other three leave it reported.
TEST(Exemptions, DeriveMarkerIsReadUnderTheProjectRoot) {
    corv::testing::TempDir root;
    root.write("src/args.rs", "#[derive(Debug, Serialize)]\npub struct Options {}\n");
    // The derive attribute and the marker word need not belong together: Clone is no marker, but
    // the word args in the comment is enough to exempt run. The next file has the same attribute
    // without such a word, and its export is reported.
    root.write("src/loose.rs", "#[derive(Clone)]\n// the word args appears here\npub fn run() {}\n");
    root.write("src/plain.rs", "#[derive(Clone)]\npub fn go() {}\n");
    // A directory that is named like a source file must count as having no marker and must not
    // make the pass fail.
    fs::create_directories(root.path() / "src/dir.rs");
    const std::vector<FileAnalysis> files = {
        rust_file("src/args.rs", {{"Options", "struct"}}), rust_file("src/loose.rs", {{"run", "fn"}}),
        rust_file("src/plain.rs", {{"go", "fn"}}), rust_file("src/dir.rs", {{"notAFile", "fn"}}),
        rust_file("../outside.rs", {{"escaped", "fn"}})};
    std::vector<std::string> symbols;
    for (const DeadExport& record : find_dead_exports(files, false, std::nullopt, {}, {root.path()})) {
        symbols.push_back(record.symbol);
    }
    // The vector comparison also pins the order, which here is the order of the input files.
    EXPECT_EQ(symbols, std::vector<std::string>({"go", "notAFile", "escaped"}));
}

// Joins file and symbol, so an expectation shows which file each export came from. The order is
// the one in which the pass reports.
std::vector<std::string> dead_symbols(const std::vector<FileAnalysis>& files, const DeadFilterConfig& config,
                                      const std::vector<fs::path>& roots) {
    std::vector<std::string> symbols;
    for (const DeadExport& record : find_dead_exports(files, false, std::nullopt, config, roots)) {
        symbols.push_back(record.file + ":" + record.symbol);
    }
    return symbols;
}

// A scan of several roots records every file relative to its own root: each
// file's derive marker is read under the first root that holds its path.
TEST(Exemptions, DeriveMarkerIsReadUnderTheFilesOwnRoot) {
    corv::testing::TempDir first;
    corv::testing::TempDir second;
    first.write("src/plain.rs", "pub fn go() {}\n");
    // Both roots hold src/shared.rs, but only the copy in the second one has the marker, so the
    // verdict on shared shows which copy was read.
    first.write("src/shared.rs", "pub fn shared() {}\n");
    second.write("src/wire.rs", "#[derive(Serialize)]\npub struct Wire {}\n");
    second.write("src/shared.rs", "#[derive(Serialize)]\npub fn shared() {}\n");
    const std::vector<FileAnalysis> files = {rust_file("src/plain.rs", {{"go", "fn"}}),
                                             rust_file("src/wire.rs", {{"Wire", "struct"}}),
                                             rust_file("src/shared.rs", {{"shared", "fn"}})};
    // A path held by both roots is read under the first one.
    EXPECT_EQ(dead_symbols(files, {}, {first.path(), second.path()}),
              std::vector<std::string>({"src/plain.rs:go", "src/shared.rs:shared"}));
    // With the roots swapped, the marked copy of src/shared.rs comes first and shared is exempt.
    // Wire is exempt in either order because only one root holds its file.
    EXPECT_EQ(dead_symbols(files, {}, {second.path(), first.path()}), std::vector<std::string>({"src/plain.rs:go"}));
    // One root: every file is read there, whether it holds the path or not.
    EXPECT_EQ(dead_symbols(files, {}, {first.path()}),
              std::vector<std::string>({"src/plain.rs:go", "src/wire.rs:Wire", "src/shared.rs:shared"}));
}

// The marker file lies in pkg, one level above the folder of the module, so it is found only by
// climbing from pkg/mod towards the root.
TEST(Exemptions, PythonPackageDetectionLooksUpFromTheProjectRoot) {
    corv::testing::TempDir root;
    root.write("pkg/pyproject.toml", "[project]\n");
    FileAnalysis module;
    module.path = "pkg/mod/api.py";
    module.language = "py";
    // The kind __all__ stands for a name listed in the __all__ of the module. Together with a
    // dunder name and an ordinary function it gives one export for each way the library setting
    // can go.
    module.exports = {export_symbol("public_fn", "__all__", 1),
                      export_symbol("__magic__", "def", 2),
                      export_symbol("other", "def", 3)};
    DeadFilterConfig config;
    config.python_library = true;
    const auto names = [&](const fs::path& project_root, const DeadFilterConfig& settings) {
        std::vector<std::string> symbols;
        for (const DeadExport& record : find_dead_exports({module}, false, std::nullopt, settings, {project_root})) {
            symbols.push_back(record.symbol);
        }
        return symbols;
    };
    // In a Python library the listed name and the dunder name are exempt, but an ordinary function
    // that is not listed is still reported. The default config on the next line reports all three.
    EXPECT_EQ(names(root.path(), config), std::vector<std::string>({"other"}));
    EXPECT_EQ(names(root.path(), DeadFilterConfig{}), std::vector<std::string>({"public_fn", "__magic__", "other"}));
    // The root is now pkg/mod, and pyproject.toml lies above it. The climb stops at the root, so
    // the marker is not seen.
    EXPECT_FALSE(detect_python_package({module}, {root.path() / "pkg/mod"}));
}

TEST(Exemptions, PythonPackageDetectionClimbsUnderTheFilesOwnRoot) {
    corv::testing::TempDir app;
    corv::testing::TempDir library;
    // The application holds main.py but has no marker file; the library has its marker at the top.
    // The files are written so that each path is held by exactly one of the two roots.
    app.write("main.py", "");
    library.write("pyproject.toml", "[project]\n");
    library.write("lib/api.py", "");
    FileAnalysis script;
    script.path = "main.py";
    script.language = "py";
    FileAnalysis module;
    module.path = "lib/api.py";
    module.language = "py";
    // One file under a marker is enough for the whole set. The script alone gives false, as
    // checked next, so this answer comes from the module.
    EXPECT_TRUE(detect_python_package({script, module}, {app.path(), library.path()}));
    // Each file climbs under its own root only: the library's marker does
    // not count for a path that only the application holds.
    EXPECT_FALSE(detect_python_package({script}, {app.path(), library.path()}));
    // The application does not hold lib/api.py and has no marker, and with no roots at all there
    // is nowhere to look; both must answer false without failing.
    EXPECT_FALSE(detect_python_package({module}, {app.path()}));
    EXPECT_FALSE(detect_python_package({module}, {}));
}

TEST(Exemptions, LibraryExampleGlobsApplyOnlyInLibraryMode) {
    FileAnalysis record;
    record.path = "Showroom/Intro.ts";
    record.language = "ts";
    record.exports = {export_symbol("x", "function", 1)};
    DeadFilterConfig config;
    // The first glob differs from the path Showroom/Intro.ts in case and must still match it. The
    // second has an unclosed brace and must be skipped with a warning, without disabling the
    // first.
    config.library_example_globs = {"showroom/**", "{broken"};
    EXPECT_EQ(find_dead_exports({record}, false, std::nullopt, config, {"/nonexistent"}).size(), 1u);
    config.library_mode = true;
    ::testing::internal::CaptureStderr();
    // This run has to lie between the start of the capture and the call that collects it, or the
    // warning would not be caught.
    EXPECT_TRUE(find_dead_exports({record}, false, std::nullopt, config, {"/nonexistent"}).empty());
    // Collecting the text also ends the capture. The expected text stops after the colon, so the
    // wording of the reason that follows is not pinned.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("[corvane][warn] invalid library_example_glob '{broken': "),
              std::string::npos);
}

TEST(ExemptionPredicates, PathAndNameRules) {
    // Backslashes count as separators and case is ignored.
    EXPECT_TRUE(is_shell_hook_path("tools\\Completions\\x.sh"));
    EXPECT_TRUE(is_shell_hook_path("ai-hooks/x.sh"));
    // The folder myhooks ends in hooks just as ai-hooks does, but it is refused.
    EXPECT_FALSE(is_shell_hook_path("src/myhooks/x.sh"));
    EXPECT_TRUE(is_python_test_path("pkg/TESTS/a.py"));
    EXPECT_TRUE(is_python_test_path("test_models.py"));
    EXPECT_TRUE(is_python_test_path("a/b_tests.py"));
    // Here test is the last part of the path, a file name and not a folder, so it does not count.
    EXPECT_FALSE(is_python_test_path("pkg/test"));
    EXPECT_FALSE(is_python_test_path("pkg/testing.py"));
    // The same two underscores serve as both prefix and suffix, so the bare pair counts as a
    // dunder name.
    EXPECT_TRUE(is_dunder_name("__"));
    EXPECT_TRUE(is_dunder_name("__init__"));
    EXPECT_FALSE(is_dunder_name("_x_"));
    EXPECT_TRUE(has_derive_marker("#[derive(clap::parser)]"));
    // A marker word alone is not enough; the text must also contain a derive attribute.
    EXPECT_FALSE(has_derive_marker("serialize without the attribute"));
}

TEST(ExemptionPredicates, StdlibPublicNames) {
    FileAnalysis record;
    record.path = "Lib/json/__init__.py";
    EXPECT_TRUE(is_stdlib_public_name(record, "dumps"));  // no __all__ list: public
    // A name that begins with a letter outside ASCII is public too; a leading underscore, as in
    // the next check, makes a name private.
    EXPECT_TRUE(is_stdlib_public_name(record, "ÉTAT_1"));
    EXPECT_FALSE(is_stdlib_public_name(record, "_private"));
    // Once an export has the kind __all__, the list decides: dumps stays public because it is
    // listed, and loads is not.
    record.exports = {export_symbol("dumps", "__all__", 1)};
    EXPECT_TRUE(is_stdlib_public_name(record, "dumps"));
    EXPECT_FALSE(is_stdlib_public_name(record, "loads"));  // an __all__ list that leaves it out
    // The exports still list dumps, so only the path, now outside Lib, turns the answer to false.
    record.path = "src/json.py";
    EXPECT_FALSE(is_stdlib_public_name(record, "dumps"));
}

}  // namespace
}  // namespace corv::analyzer::findings
