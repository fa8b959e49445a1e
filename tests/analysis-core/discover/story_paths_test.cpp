// Story, test-folder and fixture paths, compared case-sensitively.
#include <gtest/gtest.h>

#include "discover/story_paths.h"

namespace corv::analyzer::findings {
namespace {

TEST(StoryOrFixturePath, MarkersAreCaseSensitive) {
    EXPECT_TRUE(is_story_or_fixture_path("src/__tests__/a.ts"));
    EXPECT_TRUE(is_story_or_fixture_path("src/Button.stories.tsx"));
    EXPECT_TRUE(is_story_or_fixture_path("src/Button.story.tsx"));
    EXPECT_TRUE(is_story_or_fixture_path("test/fixtures/a.json"));
    EXPECT_FALSE(is_story_or_fixture_path("src/userFixture.ts"));
    EXPECT_FALSE(is_story_or_fixture_path("src/Button.Stories.tsx"));
    // A plain substring test: "history." holds "story.".
    EXPECT_TRUE(is_story_or_fixture_path("src/history.ts"));
    EXPECT_FALSE(is_story_or_fixture_path("src/__TESTS__/a.ts"));
}

}  // namespace
}  // namespace corv::analyzer::findings
