// Stack detection: which markers at a root (and one level below) make which
// extensions, skipped directories, labels, library mode and Python roots.
#include "discover/stack_detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using corv::testing::TempDir;

// Builds small project trees on disk and checks what detect_project_stack reports for each. A
// table row lists the entries to create and the expected outcome; the parameterised test makes
// them in a fresh TempDir, runs detection once on that root and compares the fields one by one.
// Some expectations are optional and skipped when left out, others are compared for every row. A
// separate test covers two stacks that bring the same skipped directories.
struct StackCase {
    std::string name;
    // Text up to the first "=" is the path and the rest is the file's content, so
    // "package.json={}" writes "{}" and a bare "tsconfig.json" writes an empty file.
    std::vector<std::string> files;  // a trailing "/" makes a directory
    std::string summary;
    // Left out, the extensions go unchecked; an empty set is a real expectation that none are
    // reported, as in the "empty" row.
    std::optional<std::set<std::string>> extensions = std::nullopt;
    // Compared as a vector, so order and repeats count: "tauri_app_example" expects "target"
    // twice.
    std::optional<std::vector<std::string>> ignore_dirs = std::nullopt;
    // This and the two fields below are compared in every row, so leaving them out demands no
    // library mode, no Python roots and no preset.
    bool library_mode = false;
    std::vector<std::string> python_roots = {};
    std::optional<std::string> preset = std::nullopt;
};

const std::vector<StackCase> kCases = {
    {.name = "empty",
     .files = {},
     .summary = "",
     .extensions = std::set<std::string>{},
     .ignore_dirs = std::vector<std::string>{}},
    {.name = "rust_one_level_down",
     .files = {"api/Cargo.toml"},
     .summary = "Detected: Rust",
     .extensions = std::set<std::string>{"rs", "toml"},
     .ignore_dirs = std::vector<std::string>{"target", "e2e", "scripts", "mobile", "__mocks__", "__fixtures__"}},
    {.name = "rust_not_deeper_or_hidden",
     .files = {"libs/core/Cargo.toml", ".hidden/Cargo.toml", "build/Cargo.toml", "node_modules/x/Cargo.toml"},
     .summary = ""},
    {.name = "go_by_file_name_any_case", .files = {"MAIN.GO"}, .summary = "Detected: Go"},
    {.name = "dot_go_is_no_extension", .files = {".go"}, .summary = ""},
    {.name = "tauri_hides_typescript_label",
     .files = {"tsconfig.json", "src-tauri/"},
     .summary = "Detected: Tauri",
     .preset = "tauri"},
    {.name = "main_with_index_html_is_app",
     .files = {"package.json={\"main\": \"x.js\"}", "index.html"},
     .summary = "Detected: JavaScript"},
    {.name = "main_without_index_html_is_library",
     .files = {"package.json={\"main\": \"x.js\"}"},
     .summary = "Detected: JavaScript + Library",
     .library_mode = true},
    {.name = "exports_is_always_library",
     .files = {"package.json={\"exports\": {}}", "index.html"},
     .summary = "Detected: JavaScript + Library",
     .library_mode = true},
    {.name = "workspace_packages_library",
     .files = {"package.json={}", "index.html", "packages/a/package.json"},
     .summary = "Detected: JavaScript + Library",
     .library_mode = true},
    {.name = "tsconfig_alone", .files = {"tsconfig.json"}, .summary = "Detected: TypeScript"},
    // A component stack brings the modules its components import.
    {.name = "svelte_config_alone",
     .files = {"svelte.config.js"},
     .summary = "Detected: SvelteKit",
     .extensions = std::set<std::string>{"svelte", "ts", "tsx", "js", "jsx", "mjs", "cjs", "mts", "cts"}},
    {.name = "astro_config_alone",
     .files = {"astro.config.mjs"},
     .summary = "Detected: Astro",
     .extensions = std::set<std::string>{"astro", "ts", "tsx", "js", "jsx", "mjs", "cjs", "mts", "cts"}},
    {.name = "vue_in_src",
     .files = {"src/App.vue"},
     .summary = "Detected: Vue",
     .extensions = std::set<std::string>{"vue", "ts", "tsx", "js", "jsx", "mjs", "cjs", "mts", "cts"}},
    {.name = "styles_only",
     .files = {"main.scss"},
     .summary = "Detected: Styles",
     .extensions = std::set<std::string>{"css", "scss", "less"},
     .ignore_dirs = std::vector<std::string>{}},
    {.name = "python_package_roots",
     .files = {"pyproject.toml=[tool.setuptools]\npackages = [\"mypkg\", \"src\", \"tests\"]\n", "mypkg/", "src/",
               "tests/", "Lib/", "Modules/"},
     .summary = "Detected: Python",
     .python_roots = {"Lib", "mypkg", "tests"}},
    {.name = "python_roots_stay_below_the_root",
     .files = {"pyproject.toml=packages = [\"/\", \"..\", \"inner/../inner\", \"inner\"]\n", "inner/"},
     .summary = "Detected: Python",
     .python_roots = {"inner"}},
    {.name = "tauri_app_example",
     .files = {"package.json={}", "tsconfig.json", "vite.config.ts", "src-tauri/Cargo.toml"},
     .summary = "Detected: Rust + Tauri + Vite",
     .ignore_dirs = std::vector<std::string>{"target", "target", "node_modules", "dist", "build", "e2e", "scripts",
                                             "mobile", "__mocks__", "__fixtures__"},
     .preset = "tauri"},
};

class StackDetection : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackDetection, Detects) {
    const StackCase& test_case = GetParam();
    TempDir root;
    for (const std::string& entry : test_case.files) {
        // Only the first "=" splits. In "pyproject.toml=packages = [...]" the path is
        // "pyproject.toml" and the second "=" stays in the content. With no "=" at all, substr(0,
        // npos) keeps the whole entry as the path.
        const std::size_t equals = entry.find('=');
        const std::string path = entry.substr(0, equals);
        // Tested on the path part, so content that ends in "/" cannot turn a file into a
        // directory.
        if (path.ends_with('/')) {
            std::filesystem::create_directories(root.path() / path);
        } else {
            root.write(path, equals == std::string::npos ? "" : entry.substr(equals + 1));
        }
    }
    const DetectedStack stack = detect_project_stack(root.path());
    EXPECT_EQ(stack.summary, test_case.summary);
    // Guards the dereference as well as the check: rows such as "tsconfig_alone" hold no set here.
    if (test_case.extensions) {
        EXPECT_EQ(stack.extensions, *test_case.extensions);
    }
    if (test_case.ignore_dirs) {
        EXPECT_EQ(stack.ignore_dirs, *test_case.ignore_dirs);
    }
    EXPECT_EQ(stack.library_mode, test_case.library_mode);
    EXPECT_EQ(stack.python_roots, test_case.python_roots);
    EXPECT_EQ(stack.preset, test_case.preset);
}

// Names each case after its row, so a failure reads Cases/StackDetection.Detects/styles_only
// instead of ending in a bare index.
INSTANTIATE_TEST_SUITE_P(Cases, StackDetection, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// Both markers sit at one root and each stack adds its own "dist" and "build". The merged list
// keeps the repeats, so removing duplicates in the detection would fail here and in the
// "tauri_app_example" row.
TEST(StackDetectionDirs, ViteAndPythonCarryDistAndBuildTwice) {
    TempDir root;
    root.write("vite.config.js", "");
    root.write("setup.py", "");
    const DetectedStack stack = detect_project_stack(root.path());
    // Counts entries instead of comparing the whole list, which leaves the order and the other
    // directories open.
    EXPECT_EQ(std::count(stack.ignore_dirs.begin(), stack.ignore_dirs.end(), "dist"), 2);
    EXPECT_EQ(std::count(stack.ignore_dirs.begin(), stack.ignore_dirs.end(), "build"), 2);
}

}  // namespace
}  // namespace corv::analyzer
