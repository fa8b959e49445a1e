// The look-up indexes of the dead-export pass must answer exactly what a scan
// of the entries in order answers: random specifiers and paths built from a
// small alphabet of segments (so that scopes, "./", index files, extensions
// and segment-boundary overlaps all occur) are checked against
// `same_module_path` and plain starts_with/ends_with scans.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "findings/dead_exports/dead_exports.h"
#include "findings/dead_exports/module_path_index.h"

namespace corv::analyzer::findings {
namespace {

// Draws index entries and queries from the same small generator, so that matches are frequent, and
// compares each index with a plain loop over the same texts. Every seed is fixed and printed on
// failure, and numbers are reduced with a remainder instead of a library distribution, so a
// failing case can be repeated on another platform.
std::string random_text(std::mt19937& random) {
    // Repeated entries add weight: no head and "./" each come up in two draws of eight.
    static const std::vector<std::string> heads = {"", "", "./", "./", "@", "@scope/", "../", "\\"};
    static const std::vector<std::string> segments = {"a", "b", "ab", "index", "src", "lib", "a.ts", "b.vue",
                                                      "x", "ba", ":ts", "a:ts", "b.js"};
    std::string text = heads[random() % heads.size()];
    const int count = static_cast<int>(random() % 4);
    // The bound is inclusive, so a count of 0 to 3 gives one to four segments.
    for (int i = 0; i <= count; ++i) {
        if (i > 0) text += random() % 6 == 0 ? "\\" : "/";
        text += segments[random() % segments.size()];
    }
    if (random() % 3 == 0) text += std::vector<std::string>{".ts", ".tsx", "/index.ts", ":ts", ".py"}[random() % 5];
    return text;
}

TEST(SameModuleIndex, FindsTheFirstEntryAScanWouldFind) {
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        std::vector<std::vector<std::string>> owned(1 + random() % 12);
        std::vector<std::vector<std::string_view>> texts;
        for (auto& entry : owned) {
            entry = {random_text(random), random_text(random)};
            // The views point into owned, which is not resized afterwards, so they stay valid
            // while the index is queried.
            texts.push_back({entry[0], entry[1]});
        }
        const SameModuleIndex index(texts);
        for (int query = 0; query < 40; ++query) {
            const std::string specifier = random_text(random);
            std::optional<std::size_t> expected;
            for (std::size_t i = 0; i < owned.size() && !expected; ++i) {
                // Either text of an entry may match, and the answer is the position of the entry,
                // not of the text.
                if (same_module_path(specifier, owned[i][0]) || same_module_path(specifier, owned[i][1])) expected = i;
            }
            EXPECT_EQ(index.first_match(specifier), expected) << "seed " << seed << " specifier " << specifier;
        }
    }
}

TEST(AffixIndex, FindsTheFirstTextWithAPrefixOrSuffix) {
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::mt19937 random(seed);
        std::vector<std::string> owned(1 + random() % 20);
        for (std::string& text : owned) text = random_text(random);
        const AffixIndex index(std::vector<std::string_view>(owned.begin(), owned.end()));
        for (int query = 0; query < 40; ++query) {
            // The affix has at most five characters and may be empty. An empty one fits every
            // text, so both answers are then 0.
            const std::string affix = random_text(random).substr(0, random() % 6);
            std::optional<std::size_t> first_start, first_end;
            // Walking from the back lets the last write win, which leaves the lowest matching
            // position.
            for (std::size_t i = owned.size(); i-- > 0;) {
                if (owned[i].starts_with(affix)) first_start = i;
                if (owned[i].ends_with(affix)) first_end = i;
            }
            EXPECT_EQ(index.first_starting_with(affix), first_start) << "seed " << seed << " affix " << affix;
            EXPECT_EQ(index.first_ending_with(affix), first_end) << "seed " << seed << " affix " << affix;
        }
    }
}

}  // namespace
}  // namespace corv::analyzer::findings
