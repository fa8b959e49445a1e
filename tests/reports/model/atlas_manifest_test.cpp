// The context atlas from its manifest.json: lenient about cards, strict
// about the four paths.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "reports/model/atlas_manifest.h"

namespace corv::reports {
namespace {

// Builds a well-formed manifest object around the given cards and checks what the two atlas
// readers make of it. The tests vary one thing at a time, either the card list or a single path,
// so a lost atlas or card can be traced to that change. The extra "generated" key is there to be
// passed over.
nlohmann::json manifest_with(nlohmann::json cards) {
    return {{"atlas_dir", "/r/.corvane/context-atlas"},
            {"manifest", "/r/.corvane/context-atlas/manifest.md"},
            {"manifest_json", "/r/.corvane/context-atlas/manifest.json"},
            {"recommended_start", "/r/.corvane/context-atlas/00-core-map.md"},
            {"message", "Read the core map first."},
            {"generated", "ignored"},
            {"cards", std::move(cards)}};
}

TEST(AtlasManifest, MapsTheFourPathsTheMessageAndTheCards) {
    const auto atlas = context_atlas_from_manifest(manifest_with(nlohmann::json::array(
        {{{"id", "core"}, {"title", "Core"}, {"path", "00-core-map.md"}, {"lines", 12}, {"why", "start"},
          {"bytes", 300}, {"saves_you_from", "x"}}})));
    ASSERT_TRUE(atlas.has_value());
    EXPECT_EQ(*atlas, (ContextAtlasInfo{"/r/.corvane/context-atlas", "/r/.corvane/context-atlas/manifest.md",
                                        "/r/.corvane/context-atlas/manifest.json",
                                        "/r/.corvane/context-atlas/00-core-map.md", "Read the core map first.",
                                        {ContextAtlasCardInfo{"core", "Core", "00-core-map.md", 12, "start"}}}));
}

// Each number stays as JSON text so that the parser picks its type. 12.0 and 1e3 are whole but
// parse as floating point, so they count as 0. 18446744073709551615 still fits 64 bits, while one
// more overflows into floating point and gives 0.
TEST(AtlasManifest, LineCountsThatAreNotPlainNonNegativeIntegersAreZero) {
    const struct {
        const char* lines;
        std::uint64_t expected;
    } cases[] = {{"-3", 0},  {"2.5", 0},  {"\"12\"", 0}, {"12", 12}, {"null", 0}, {"12.0", 0},
                 {"1e3", 0}, {"18446744073709551615", 18446744073709551615ULL}, {"18446744073709551616", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const auto cards = read_context_atlas_cards(
            nlohmann::json::parse(std::string(R"({"cards":[{"id":"i","title":"t","path":"p","lines":)") + c.lines +
                                  "}]}"));
        ASSERT_EQ(cards.size(), 1U);
        EXPECT_EQ(cards[0].lines, c.expected);
        EXPECT_EQ(cards[0].why, "");
    }
}

TEST(AtlasManifest, UnfitCardsAreSkipped) {
    // Of the five entries, the text, the card without a title and the card with a numeric path are
    // dropped. "one" and "three" stay in order although they have neither lines nor why.
    const auto cards = read_context_atlas_cards(manifest_with(nlohmann::json::array(
        {"a text", {{"id", "no-title"}, {"path", "p"}}, {{"id", "one"}, {"title", "One"}, {"path", "1.md"}},
         {{"id", "two"}, {"title", "Two"}, {"path", 2}}, {{"id", "three"}, {"title", "Three"}, {"path", "3.md"}}})));
    ASSERT_EQ(cards.size(), 2U);
    EXPECT_EQ(cards[0].id, "one");
    EXPECT_EQ(cards[1].id, "three");
}

TEST(AtlasManifest, CardsThatAreNoListGiveAnAtlasWithoutCards) {
    // The doubled braces make an object, {"id":"x"}, not a list.
    const auto atlas = context_atlas_from_manifest(manifest_with({{"id", "x"}}));
    ASSERT_TRUE(atlas.has_value());
    EXPECT_TRUE(atlas->cards.empty());
}

TEST(AtlasManifest, AMissingOrUntypedPathGivesNoAtlas) {
    for (const char* key : {"atlas_dir", "manifest", "manifest_json", "recommended_start"}) {
        SCOPED_TRACE(key);
        // Rebuilt for each key, so just one path is broken at a time: first erased, then put back
        // as a number.
        nlohmann::json manifest = manifest_with(nlohmann::json::array());
        manifest.erase(key);
        EXPECT_FALSE(context_atlas_from_manifest(manifest).has_value());
        manifest[key] = 1;
        EXPECT_FALSE(context_atlas_from_manifest(manifest).has_value());
    }
    EXPECT_FALSE(context_atlas_from_manifest(nlohmann::json::array()).has_value());
    nlohmann::json without_message = manifest_with(nlohmann::json::array());
    without_message.erase("message");
    EXPECT_EQ(context_atlas_from_manifest(without_message)->message, "");
}

}  // namespace
}  // namespace corv::reports
