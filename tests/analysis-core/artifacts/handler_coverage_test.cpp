// Registration cases of the handler coverage inputs: which handler sites
// count as registered, and which commands no registration lists.
#include <gtest/gtest.h>

#include "artifacts/handler_coverage.h"
#include "findings/command_gaps/gap_finders.h"
#include "discover/glob_list.h"

namespace corv::analyzer {
namespace {

using snapshot::CommandSite;
using snapshot::CommandSiteMap;

// One row of the table. The strings in `registered` are Rust function names, while `backend` is
// keyed by the command name the frontend calls. The two may differ, as with command "save" and
// function "save_file". The last field pairs both names, in the order the gaps must come.
struct RegistrationCase {
    std::string name;
    std::vector<std::string> registered;  // one file's invoke_handler! list
    CommandSiteMap backend;
    std::vector<std::string> focus;
    CommandSiteMap expected_registered_map;
    std::vector<std::pair<std::string, std::string>> expected_unregistered;  // command, implementation
};

const CommandSite kLoad{"src-tauri/src/lib.rs", 3, "load"};
const CommandSite kSave{"src-tauri/src/lib.rs", 9, "save_file"};
const CommandSite kSaveAlt{"src-tauri/src/alt.rs", 4, "save_alt"};
const CommandSite kInTests{"src-tauri/__tests__/probe.rs", 2, "probe"};
const CommandSite kOutsideFocus{"tools/cli.rs", 5, "tool"};

// A site counts as registered when its function name is in the list, whatever its command key.
// With {"save_file"}, command "save" keeps kSave and loses kSaveAlt, yet it is no gap, because one
// registered site is enough. With an empty list the map returns the whole backend, while the gap
// search still reports the commands, so the two results are not complements of each other.
const std::vector<RegistrationCase> kCases = {
    {.name = "NoRegistrationMakesEveryHandlerUnregistered",
     .registered = {},
     .backend = {{"load", {kLoad}}, {"save", {kSave}}},
     .focus = {},
     .expected_registered_map = {{"load", {kLoad}}, {"save", {kSave}}},
     .expected_unregistered = {{"load", "load"}, {"save", "save_file"}}},
    {.name = "ExposedNameWithRegisteredFunction",
     .registered = {"save_file", "load"},
     .backend = {{"save", {kSave}}, {"load", {kLoad}}},
     .focus = {},
     .expected_registered_map = {{"load", {kLoad}}, {"save", {kSave}}},
     .expected_unregistered = {}},
    {.name = "OneOfTwoSitesRegistered",
     .registered = {"save_file"},
     .backend = {{"save", {kSaveAlt, kSave}}, {"load", {kLoad}}},
     .focus = {},
     .expected_registered_map = {{"save", {kSave}}},
     .expected_unregistered = {{"load", "load"}}},
    {.name = "HandlerOnlyInTestsIsExcluded",
     .registered = {},
     .backend = {{"probe", {kInTests}}},
     .focus = {},
     .expected_registered_map = {{"probe", {kInTests}}},
     .expected_unregistered = {}},
    {.name = "HandlerOutsideFocusIsNotReported",
     .registered = {"save_file"},
     .backend = {{"tool", {kOutsideFocus}}, {"load", {kLoad}}},
     .focus = {"src-tauri/**"},
     .expected_registered_map = {},
     .expected_unregistered = {{"load", "load"}}},
};

class HandlerRegistration : public ::testing::TestWithParam<RegistrationCase> {};

TEST_P(HandlerRegistration, SplitsRegisteredAndUnregistered) {
    const RegistrationCase& c = GetParam();
    // The first file leaves its handler list unset, so the collection also has to cope with a file
    // that contributes nothing.
    std::vector<snapshot::FileAnalysis> files(2);
    files[0].path = "src/main.ts";
    files[1].path = "src-tauri/src/lib.rs";
    files[1].tauri_registered_handlers = c.registered;

    const std::unordered_set<std::string> registered = collect_registered_names(files);
    // Both sides are sets, so the order of the registration list plays no part.
    EXPECT_EQ(registered, std::unordered_set<std::string>(c.registered.begin(), c.registered.end()));

    const CommandSiteMap map = build_registered_handler_map(c.backend, registered);
    // Equal sizes plus every expected key being present prove that the key sets are equal. These
    // checks are fatal because at() throws on a missing command and the index loop below would
    // read past a shorter site list.
    ASSERT_EQ(map.size(), c.expected_registered_map.size());
    for (const auto& [command, sites] : c.expected_registered_map) {
        ASSERT_TRUE(map.contains(command)) << command;
        ASSERT_EQ(map.at(command).size(), sites.size()) << command;
        for (std::size_t i = 0; i < sites.size(); ++i) {
            EXPECT_EQ(map.at(command)[i].path, sites[i].path);
            EXPECT_EQ(map.at(command)[i].name, sites[i].name);
        }
    }

    const std::optional<glob::GlobSet> focus = compile_glob_list(c.focus);
    // This list is what drops "probe", whose path src-tauri/__tests__/probe.rs matches the first
    // pattern. The map above took no globs, so the same case still expects the probe site there.
    const std::optional<glob::GlobSet> exclude = compile_glob_list({"**/__tests__/**", "scripts/semgrep-fixtures/**"});
    const std::vector<findings::CommandGap> gaps = collect_unregistered_handlers(c.backend, registered, focus, exclude);
    std::vector<std::pair<std::string, std::string>> named;
    for (const findings::CommandGap& gap : gaps) {
        // An absent implementation name becomes an empty string, so it shows up as a mismatch in
        // the comparison below instead of being an invalid dereference.
        named.emplace_back(gap.name, gap.implementation_name.value_or(""));
        EXPECT_FALSE(gap.confidence.has_value());
        EXPECT_TRUE(gap.string_literal_matches.empty());
        EXPECT_FALSE(gap.locations.empty());
    }
    // This compares vectors, so order counts: the first case needs load before save.
    EXPECT_EQ(named, c.expected_unregistered);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandlerRegistration, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The gap names the function behind the first site the filters keep.
TEST(UnregisteredHandler, NamesTheFirstKeptSite) {
    // The excluded site stands first on purpose: a gap named from the unfiltered list would say
    // "probe".
    const std::vector<CommandSite> sites{kInTests, kSaveAlt, kSave};
    const std::optional<glob::GlobSet> exclude = compile_glob_list({"**/__tests__/**"});
    const auto gap = findings::unregistered_gap_for_command("save", sites, {}, std::nullopt, exclude);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->implementation_name, "save_alt");
    // Only the name comes from one site. The locations list both kept sites in input order, each
    // path with its own line.
    EXPECT_EQ(gap->locations, (std::vector<snapshot::LocationPair>{{kSaveAlt.path, 4}, {kSave.path, 9}}));
}

}  // namespace
}  // namespace corv::analyzer
