// Texts derived from a root: slug, heading, working-directory hint, and the
// Git and Schema pairs.
#include <gtest/gtest.h>

#include "reports/src/components/section_texts.h"

namespace corv::reports::components {
namespace {

// Feeds one table of roots to scope_slug, short_title and cwd_hint, so the three texts for a root
// can be compared side by side, and then checks how joined_pair treats absent and empty halves.
TEST(SectionTexts, RootDerivedTexts) {
    struct Case {
        const char* root;
        const char* slug;
        const char* title;
        const char* hint;
    };
    // The title keeps the last three path components, and the hint adds an ellipsis only if
    // something was cut: /a/b/c/d becomes …/b/c/d, but /a/b/c stays whole. In the slug a non-ASCII
    // letter gives one underscore, not one per UTF-8 byte.
    const Case cases[] = {
        {"", "", "", ""},
        {"/a/b", "_a_b", "/a/b", "/a/b"},
        {"/a/b/c", "_a_b_c", "a/b/c", "/a/b/c"},
        {"/a/b/c/d", "_a_b_c_d", "b/c/d", "\u2026/b/c/d"},
        {"/Users/me/src/proj", "_Users_me_src_proj", "me/src/proj", "\u2026/me/src/proj"},
        {"/home/u/work/src/app", "_home_u_work_src_app", "work/src/app", "\u2026/work/src/app"},
        {"/Users/me/my-app", "_Users_me_my_app", "Users/me/my-app", "/Users/me/my-app"},
        {"my app.v2/\u00e9t\u00e9", "my_app_v2__t_", "my app.v2/\u00e9t\u00e9", "my app.v2/\u00e9t\u00e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(scope_slug(c.root), c.slug);
        EXPECT_EQ(short_title(c.root), c.title);
        EXPECT_EQ(cwd_hint(c.root), c.hint);
    }
}

TEST(SectionTexts, JoinedPairKeepsTheSeparatorForAnEmptySecond) {
    EXPECT_EQ(joined_pair(std::string("main"), std::string("abc")), "main@abc");
    EXPECT_EQ(joined_pair(std::string("main"), std::string()), "main@");
    // An absent second half drops the separator, whereas an empty one keeps it. Without a first
    // half the result is empty, even if a second is given.
    EXPECT_EQ(joined_pair(std::string("main"), std::nullopt), "main");
    EXPECT_EQ(joined_pair(std::nullopt, std::string("abc")), "");
}

}  // namespace
}  // namespace corv::reports::components
