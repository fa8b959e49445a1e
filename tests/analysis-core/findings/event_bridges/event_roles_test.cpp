// What an event bridge is to the project (ghost, orphan listener, race),
// runtime events never orphans, and names as written shown without quotes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/event_bridges/event_roles.h"
#include "snapshot/event_aliases.h"

namespace corv::analyzer::findings {
namespace {

// Builds the bridges that the table below feeds to the three role predicates. The emits differ
// only in their file, since the other arguments are fixed, and the listens all lie in src/l.ts, so
// a row is described by its name, its emitting files and a listen count.
snapshot::EventBridge bridge(std::string name, std::vector<std::string> emitting_files, std::size_t listens) {
    snapshot::EventBridge made{.name = std::move(name), .emits = {}, .listens = {}};
    for (std::string& file : emitting_files) made.emits.emplace_back(std::move(file), 1, "emit_literal");
    for (std::size_t i = 0; i < listens; ++i) made.listens.emplace_back("src/l.ts", i + 1);
    return made;
}

// One row of the table. The name also becomes the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct RoleCase {
    std::string name;
    snapshot::EventBridge bridge;
    bool ghost;
    bool orphan;
    bool race;
};

class EventRoles : public ::testing::TestWithParam<RoleCase> {};

// Each row checks all three predicates, so a bridge with one role is also shown not to have the
// other two.
TEST_P(EventRoles, Classify) {
    const RoleCase& c = GetParam();
    EXPECT_EQ(is_ghost_event(c.bridge), c.ghost);
    EXPECT_EQ(is_orphan_listener_event(c.bridge), c.orphan);
    EXPECT_EQ(has_racing_emitters(c.bridge), c.race);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventRoles,
    ::testing::Values(RoleCase{"matched", bridge("ready", {"a.ts"}, 1), false, false, false},
                      RoleCase{"ghost", bridge("ready", {"a.ts", "a.ts"}, 0), true, false, false},
                      RoleCase{"orphan", bridge("ready", {}, 2), false, true, false},
                      RoleCase{"runtime_listener", bridge("tauri://blur", {}, 1), false, false, false},
                      RoleCase{"race", bridge("ready", {"a.ts", "b.rs"}, 1), false, false, true}),
    [](const ::testing::TestParamInfo<RoleCase>& info) { return info.param.name; });

TEST(EventNames, QuotesAndNamelessEvents) {
    EXPECT_EQ(unquoted_event_name("\"translate_changed\""), "translate_changed");
    EXPECT_EQ(unquoted_event_name("'ready'"), "ready");
    EXPECT_EQ(unquoted_event_name("`${...}_changed`"), "`${...}_changed`");
    EXPECT_EQ(unquoted_event_name("\"half'"), "\"half'");
    // A lone quote is both first and last character, so it must not be taken for a pair.
    EXPECT_EQ(unquoted_event_name("\""), "\"");
    EXPECT_TRUE(snapshot::is_nameless_event(""));
    EXPECT_TRUE(snapshot::is_nameless_event("?"));
    EXPECT_FALSE(snapshot::is_nameless_event("ready"));
    EXPECT_TRUE(is_runtime_event("tauri://focus"));
    // The scheme counts at the start of the name only.
    EXPECT_FALSE(is_runtime_event("app://tauri://x"));
}

}  // namespace
}  // namespace corv::analyzer::findings
