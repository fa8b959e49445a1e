// Pair counts gathered from several runs: sums across runs, uses that only
// mark a pair, the same name under other module keys, modules with many
// names, modules known without a name, and pairs never used.
#include "findings/dead_exports/pair_counts.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

namespace corv::analyzer::findings {
namespace {

// Fills one Uses per run, builds a single PairCounts from all of them and looks pairs up in it. A
// pair is known once any run has added it, and its count is the sum of the amounts. A count of 0
// can therefore mean a pair that was only marked or one never added, and contains() tells the two
// apart. Looking up the module first and then the name must give the same answers.
TEST(PairCounts, SumsTheUsesOfEveryRun) {
    std::vector<std::string> modules;
    for (int i = 0; i < 300; ++i) modules.push_back("src/m" + std::to_string(i) + ":ts");
    std::vector<PairCounts::Uses> runs(3);
    for (int i = 0; i < 300; ++i) {
        // Each module gets helper from two different runs: src/m0:ts from runs 0 and 1, which sums
        // to 2.
        runs[static_cast<std::size_t>(i % 3)].add(modules[static_cast<std::size_t>(i)], "helper", 1);
        runs[static_cast<std::size_t>((i + 1) % 3)].add(modules[static_cast<std::size_t>(i)], "helper", 1);
    }
    runs[0].add("src/m0:ts", "*", 0);
    // The mark of 0 in one run and the 4 in another belong to one pair, whose count is 4.
    runs[2].add("src/m1:ts", "default", 0);
    runs[1].add("src/m1:ts", "default", 4);
    runs[1].add({}, "helper", 0);
    const PairCounts counts(runs);

    struct Case {
        std::string_view module;
        std::string_view name;
        bool used;
        std::uint64_t count;
    };
    // In the last row the module text is src/m0:ts and helper run together, so a look-up that
    // merely joined the two texts would wrongly find it.
    for (const Case& c : std::vector<Case>{{"src/m0:ts", "helper", true, 2},
                                           {"src/m299:ts", "helper", true, 2},
                                           {"src/m0:ts", "*", true, 0},
                                           {"src/m1:ts", "default", true, 4},
                                           {"", "helper", true, 0},
                                           {"src/m0:ts", "default", false, 0},
                                           {"src/m300:ts", "helper", false, 0},
                                           {"src/m0:tshelper", "", false, 0}}) {
        EXPECT_EQ(counts.contains(c.module, c.name), c.used) << c.module << " " << c.name;
        EXPECT_EQ(counts.count(c.module, c.name), c.count) << c.module << " " << c.name;
        const PairCounts::Module* module = counts.find(PairCounts::Text(c.module));
        const std::optional<std::uint64_t> found = module ? module->find_count(PairCounts::Text(c.name)) : std::nullopt;
        // A pair that was only marked gives 0 here, not an empty optional.
        EXPECT_EQ(found, c.used ? std::optional(c.count) : std::nullopt) << c.module << " " << c.name;
    }
}

// One module with more names than are scanned one by one, each used from
// every run and some twice in a run.
TEST(PairCounts, ManyNamesOfOneModule) {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("name" + std::to_string(i));
    std::vector<PairCounts::Uses> runs(4);
    for (PairCounts::Uses& run : runs) {
        // Names with an even number are only marked; those with an odd number add 1 in each run.
        for (std::size_t i = 0; i < names.size(); ++i) run.add("src/big:ts", names[i], i % 2);
        run.add("src/big:ts", names[3], 1);
    }
    const PairCounts counts(runs);
    const PairCounts::Module* module = counts.find(PairCounts::Text("src/big:ts"));
    // The lines below dereference the pointer, so the test has to stop here if it is null.
    ASSERT_NE(module, nullptr);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Over four runs name4 gives 0, name5 gives 4, and name3, added twice in each run, gives
        // 8.
        EXPECT_EQ(module->find_count(PairCounts::Text(names[i])), std::optional<std::uint64_t>(4 * (i % 2) + (i == 3 ? 4 : 0)))
            << names[i];
    }
    EXPECT_FALSE(module->contains(PairCounts::Text("name100")));
    EXPECT_FALSE(module->contains(PairCounts::Text("")));
}

TEST(PairCounts, ModulesKnownWithoutNames) {
    std::vector<PairCounts::Uses> runs(2);
    runs[0].add(PairCounts::Text("helper"));
    runs[1].add(PairCounts::Text("helper"));
    runs[1].add(PairCounts::Text("other"));
    const PairCounts counts(runs);
    EXPECT_TRUE(counts.contains(PairCounts::Text("helper")));
    EXPECT_TRUE(counts.contains(PairCounts::Text("other")));
    EXPECT_FALSE(counts.contains(PairCounts::Text("help")));
    // Adding a module alone creates no pair, not even one with an empty name.
    EXPECT_FALSE(counts.contains("helper", ""));
}

TEST(PairCounts, NothingUsed) {
    // With no runs at all, look-ups must still answer instead of failing on empty tables.
    const PairCounts counts(std::vector<PairCounts::Uses>{});
    EXPECT_FALSE(counts.contains("src/a:ts", "a"));
    EXPECT_EQ(counts.count("src/a:ts", "a"), 0U);
}

}  // namespace
}  // namespace corv::analyzer::findings
