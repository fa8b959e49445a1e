// The fixed extension and function-name sets.
#include <gtest/gtest.h>

#include "discover/name_presets.h"

namespace corv::analyzer {
namespace {

// The sizes pin the sets, so a change to a list's length has to be repeated here. Membership is
// exact text: `TS` and `Main` are not found, and `tests_*` is a stored entry, star included.
TEST(NamePresets, SizesAndCaseSensitiveMembers) {
    EXPECT_EQ(code_extension_set().size(), 11U);
    EXPECT_EQ(web_extension_set().size(), 12U);
    EXPECT_EQ(script_extension_set().size(), 10U);
    EXPECT_EQ(entry_fn_name_set().size(), 5U);
    EXPECT_EQ(conventional_fn_name_set().size(), 16U);
    EXPECT_TRUE(code_extension_set().contains("py"));
    EXPECT_TRUE(code_extension_set().contains("mts") && web_extension_set().contains("cts"));
    EXPECT_FALSE(code_extension_set().contains("TS"));
    EXPECT_FALSE(script_extension_set().contains("py"));
    EXPECT_TRUE(web_extension_set().contains("scss"));
    EXPECT_FALSE(entry_fn_name_set().contains("Main"));
    EXPECT_TRUE(conventional_fn_name_set().contains("tests_*"));
}

TEST(NamePresets, EveryCallIsItsOwnSet) {
    // The erase works on the caller's copy, so the set returned by a later call still holds `ts`.
    NameSet first = code_extension_set();
    first.erase("ts");
    EXPECT_TRUE(code_extension_set().contains("ts"));
}

}  // namespace
}  // namespace corv::analyzer
