// Which concrete events a template listener hears.
#include "findings/event_bridges/template_listens.h"

#include <gtest/gtest.h>

namespace corv::analyzer::findings {
namespace {

TEST(TemplateListens, HearsOnlyEmittedConcreteNames) {
    const std::vector<FoldedEventName> names = {
        {"*_changed", "*_changed", false, true},
        {"theme_changed", "theme_changed", true, false},
        {"lang_changed", "lang_changed", false, true},  // listened, never emitted
        {"theme_reset", "theme_reset", true, false},
        {"*_emitted_only", "*_emitted_only", true, false},  // a template nobody listens to
        {"x_emitted_only", "x_emitted_only", true, false},
        {"*_nothing", "*_nothing", false, true},  // hears nothing: stays as it is
    };
    const std::vector<TemplateHearing> hearings = match_template_listens(names);
    ASSERT_EQ(hearings.size(), 1U);
    EXPECT_EQ(hearings[0].template_name, "*_changed");
    EXPECT_EQ(hearings[0].heard, std::vector<std::string_view>{"theme_changed"});
}

TEST(TemplateListens, MatchesOnTheMatchingForm) {
    // The keys are the names as written; the forms are what is compared.
    const std::vector<FoldedEventName> names = {
        {"${key}-changed", "*_changed", false, true},
        {"Theme-Changed", "theme_changed", true, false},
    };
    const std::vector<TemplateHearing> hearings = match_template_listens(names);
    ASSERT_EQ(hearings.size(), 1U);
    EXPECT_EQ(hearings[0].template_name, "${key}-changed");
    EXPECT_EQ(hearings[0].heard, std::vector<std::string_view>{"Theme-Changed"});
}

}  // namespace
}  // namespace corv::analyzer::findings
