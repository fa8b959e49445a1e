// The project configuration file: defaults when absent, the typed reading of
// its keys, one warning and all defaults for an invalid file, and the
// command-name filters built from the built-in sets and the file's lists.
#include "scan/project_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using corv::testing::TempDir;

// Feeds configuration texts to the loader and compares both the settings it returns and what it
// prints to stderr. A case names only what differs from the defaults, so an invalid file is
// described by its warning alone and all its settings are then expected to be at their defaults.
// Two further tests cover a path that cannot be read as a file and the merging of configured names
// into the filter sets.
struct ConfigCase {
    std::string name;
    std::optional<std::string> file;  // none: no .corvane directory
    bool library_mode = false;
    std::vector<std::string> example_globs = {};
    std::vector<std::string> dom_exclusions = {};
    std::string warning = "";  // start of the expected stderr ("" for none)
};

// Tables and keys that the loader does not use are no error, and the parser may be any text. A
// value of the wrong type rejects the whole file: in wrong_type_drops_everything the valid
// dom_exclusions list is lost along with library_mode.
const std::vector<ConfigCase> kCases = {
    {.name = "no_file", .file = std::nullopt},
    {.name = "empty_file", .file = ""},
    {.name = "only_other_tables", .file = "[env_truth]\nstrict = true\n"},
    {.name = "library_settings",
     .file = "library_mode = true\nlibrary_example_globs = [\"examples/**\"]\n[analyzer]\nparser = \"anything\"\n",
     .library_mode = true,
     .example_globs = {"examples/**"}},
    {.name = "tauri_lists",
     .file = "[tauri]\ndom_exclusions = [\"execCommand\", \"myDomCall\"]\ncommand_macros = [\"my_cmd\"]\n",
     .dom_exclusions = {"execCommand", "myDomCall"}},
    {.name = "wrong_type_drops_everything",
     .file = "library_mode = 1\n[tauri]\ndom_exclusions = [\"x\"]\n",
     .warning = "[corvane][warn] Failed to parse "},
    {.name = "parser_must_be_text", .file = "[analyzer]\nparser = 3\n", .warning = "[corvane][warn] Failed to parse "},
    {.name = "list_of_numbers", .file = "library_example_globs = [1]\n", .warning = "[corvane][warn] Failed to parse "},
    {.name = "syntax_error", .file = "library_mode = \n", .warning = "[corvane][warn] Failed to parse "},
    {.name = "duplicate_key",
     .file = "library_mode = true\nlibrary_mode = false\n",
     .warning = "[corvane][warn] Failed to parse "},
};

// Holds no state of its own; it only ties the test to its parameter type.
class ProjectConfigFile : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ProjectConfigFile, ReadsOrFallsBackToDefaults) {
    const ConfigCase& test_case = GetParam();
    TempDir root;
    // An absent file and an empty one are separate cases, and both must load silently.
    if (test_case.file) root.write(".corvane/config.toml", *test_case.file);
    ::testing::internal::CaptureStderr();
    const ProjectConfig config = load_project_config(root.path());
    const std::string messages = ::testing::internal::GetCapturedStderr();
    if (test_case.warning.empty()) {
        EXPECT_EQ(messages, "");
    } else {
        EXPECT_TRUE(messages.starts_with(test_case.warning)) << messages;
        // The search starts at 1 to step over the tag at position 0, so any hit would be a second
        // warning.
        EXPECT_EQ(messages.find("[corvane][warn]", 1), std::string::npos) << "one warning only: " << messages;
    }
    EXPECT_EQ(config.library_mode, test_case.library_mode);
    EXPECT_EQ(config.library_example_globs, test_case.example_globs);
    EXPECT_EQ(config.tauri.dom_exclusions, test_case.dom_exclusions);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ProjectConfigFile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(ProjectConfigFile, UnreadableFileWarnsAsReadFailure) {
    TempDir root;
    // A directory stands where the file should be: the path exists but yields no text, which must
    // be told apart from text that fails to parse.
    std::filesystem::create_directories(root.path() / ".corvane/config.toml");
    ::testing::internal::CaptureStderr();
    const ProjectConfig config = load_project_config(root.path());
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(messages.starts_with("[corvane][warn] Failed to read ")) << messages;
    EXPECT_FALSE(config.library_mode);
}

TEST(CommandNameFilters, AddConfiguredNamesToTheBuiltInSets) {
    const js::CommandNameFilters filters = build_command_name_filters({"execCommand", "myDomCall"}, {}, {"deno"});
    // The sizes count built-in and configured names together, so a change to the built-in sets has
    // to be carried over here. No names are configured for the second set, so its 30 are all built
    // in.
    EXPECT_EQ(filters.dom_exclusions.size(), 6u);
    EXPECT_TRUE(filters.dom_exclusions.contains("myDomCall"));
    EXPECT_EQ(filters.non_invoke_exclusions.size(), 30u);
    EXPECT_EQ(filters.invalid_command_names.size(), 28u);
    EXPECT_TRUE(filters.invalid_command_names.contains("deno"));
}

}  // namespace
}  // namespace corv::analyzer
