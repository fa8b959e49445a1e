// Settings from `initializationOptions`: nested or flat keys, the watcher
// rule that an existing nested key decides alone, bounds, and the root
// taken from `rootUri`.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "language-server/src/backend/initialization_options.h"
#include "language-server/src/backend/initialize.h"

namespace corv::lsp::backend {
namespace {

using nlohmann::json;

// The member defaults are the settings expected when the options say nothing, so a row names only
// what its options change. If a default of the reader changes, it has to change here too.
// Designated initializers must follow the order of these members.
struct OptionsCase {
    std::string name;
    std::string options;
    bool enabled = true;
    long debounce_ms = 300;
    std::vector<std::string> include{};
    std::uint64_t max_depth = 4;
    std::uint64_t chunk_size = 50;
    bool code_lens = false;
};

class Options : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(Options, Reads) {
    const OptionsCase& c = GetParam();
    const InitializationSettings settings = read_initialization_options(json::parse(c.options));
    EXPECT_EQ(settings.watcher.enabled, c.enabled);
    EXPECT_EQ(settings.watcher.debounce.count(), c.debounce_ms);
    EXPECT_EQ(settings.watcher.include_patterns, c.include);
    // Checked for every row because no row gives exclude patterns; include patterns must not spill
    // over into them.
    EXPECT_TRUE(settings.watcher.exclude_patterns.empty());
    EXPECT_EQ(settings.max_depth, c.max_depth);
    EXPECT_EQ(settings.default_chunk_size, c.chunk_size);
    EXPECT_EQ(settings.code_lens, c.code_lens);
}

// Whole numbers out of range are bounded: depth 0 becomes 1, depth 100 becomes 8 and a chunk size
// of 1000 becomes 500. Values of another kind (-1, 2.5, "3") leave the default depth of 4. An
// unusable nested chunk size falls back to the flat key, giving 20, but a nested watcher "enabled"
// of "no" blocks the flat false and the default true stays. With "watcher" set to 5 there is no
// nested "enabled" at all, so the flat false counts. A pattern list keeps its strings and drops
// the rest.
const std::vector<OptionsCase> kOptions = {
    {.name = "none", .options = "null"},
    {.name = "not_an_object", .options = "[1]"},
    {.name = "depth_zero", .options = R"({"corvane":{"workspaces":{"maxDepth":0}}})", .max_depth = 1},
    {.name = "depth_hundred", .options = R"({"corvane":{"workspaces":{"maxDepth":100}}})", .max_depth = 8},
    {.name = "depth_negative", .options = R"({"corvane":{"workspaces":{"maxDepth":-1}}})"},
    {.name = "depth_fraction", .options = R"({"corvane":{"workspaces":{"maxDepth":2.5}}})"},
    {.name = "depth_string", .options = R"({"corvane":{"workspaces":{"maxDepth":"3"}}})"},
    {.name = "flat_chunk_bounded", .options = R"({"corvane.protocol.defaultChunkSize":1000})", .chunk_size = 500},
    {.name = "nested_chunk_unusable_flat_used",
     .options = R"({"corvane":{"protocol":{"defaultChunkSize":"x"}},"corvane.protocol.defaultChunkSize":20})",
     .chunk_size = 20},
    {.name = "nested_enabled_unusable_flat_ignored",
     .options = R"({"corvane":{"watcher":{"enabled":"no"}},"corvane.watcher.enabled":false})"},
    {.name = "nested_path_broken_flat_used",
     .options = R"({"corvane":{"watcher":5},"corvane.watcher.enabled":false})", .enabled = false},
    {.name = "patterns_strings_kept",
     .options = R"({"corvane":{"watcher":{"includePatterns":["a/**",1,"b"]}}})", .include = {"a/**", "b"}},
    {.name = "patterns_numbers_only", .options = R"({"corvane":{"watcher":{"includePatterns":[1,2]}}})"},
    {.name = "patterns_single_string", .options = R"({"corvane":{"watcher":{"includePatterns":"a"}}})"},
    {.name = "debounce_zero", .options = R"({"corvane":{"watcher":{"debounceMs":0}}})", .debounce_ms = 0},
    {.name = "debounce_1500", .options = R"({"corvane":{"watcher":{"debounceMs":1500}}})", .debounce_ms = 1500},
    {.name = "code_lens_top_level", .options = R"({"codeLens":true})", .code_lens = true},
    {.name = "code_lens_under_corvane", .options = R"({"corvane":{"codeLens":true}})"},
    {.name = "code_lens_not_boolean", .options = R"({"codeLens":"yes"})"},
};

// The row name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Initialize, Options, ::testing::ValuesIn(kOptions),
                         [](const auto& info) { return info.param.name; });

struct UriCase {
    std::string name;
    std::string uri;
    std::string root;
};

class RootUri : public ::testing::TestWithParam<UriCase> {};

TEST_P(RootUri, GivesTheDecodedPath) { EXPECT_EQ(root_from_uri(GetParam().uri), GetParam().root); }

const std::vector<UriCase> kUris = {
    {"file_uri", "file:///home/me/proj", "/home/me/proj"},
    {"space_decoded", "file:///home/me/My%20Project", "/home/me/My Project"},
    {"utf8_decoded", "file:///tmp/caf%C3%A9", "/tmp/café"},
    {"bad_escape_kept", "file:///tmp/100%zz", "/tmp/100%zz"},
    {"authority_dropped", "file://host/share/x", "/share/x"},
    {"query_and_fragment_dropped", "file:///a/b?q=1#f", "/a/b"},
};

INSTANTIATE_TEST_SUITE_P(Initialize, RootUri, ::testing::ValuesIn(kUris), [](const auto& info) { return info.param.name; });

// A root given to the Backend constructor wins over the client's rootUri; the same request also
// turns the code lens on.
TEST(Initialize, PinnedRootStaysAndCodeLensIsAdvertisedInPlace) {
    Backend backend(std::filesystem::path("/pinned"));
    const auto result = handle_initialize(backend, json::parse(R"({"rootUri":"file:///other","initializationOptions":{"codeLens":true}})"));
    // The first star opens the optional that read() returns, the second the guard inside it.
    EXPECT_EQ(**backend.root.read(), std::filesystem::path("/pinned"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : result["capabilities"].items()) keys.push_back(key);
    // The order is part of the check and is not alphabetical, so the result must keep its members
    // in insertion order. The code lens entry belongs between the code actions and the commands,
    // not at the end.
    EXPECT_EQ(keys, (std::vector<std::string>{"textDocumentSync", "codeActionProvider", "codeLensProvider",
                                              "executeCommandProvider", "experimental"}));
}

// With no root given at construction, initialize stores the decoded path of rootUri in the
// backend. Absent options leave the page size at its default of 50.
TEST(Initialize, AdoptsTheRootWhenNoneIsPinned) {
    Backend backend(std::nullopt);
    (void)handle_initialize(backend, json::parse(R"({"rootUri":"file:///work/My%20Project"})"));
    EXPECT_EQ(**backend.root.read(), std::filesystem::path("/work/My Project"));
    EXPECT_EQ(**backend.default_chunk_size.read(), 50u);
}

}  // namespace
}  // namespace corv::lsp::backend
