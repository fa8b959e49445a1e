// Barrel chaos over small snapshots: missing barrels and how external
// imports are counted, re-export chains (loops stop), inconsistent import
// specifiers, the order of ties over many files, the gate on script files;
// and the text block and JSON value against golden files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json/value_writer.h"
#include "findings/barrels/barrel_chaos.h"
#include "findings/barrels/barrel_chaos_printer.h"
#include "tests/support/golden.h"

namespace corv::analyzer::findings {
namespace {

using testing::read_golden;

snapshot::FileAnalysis file(std::string path, std::vector<std::string> exports = {}) {
    snapshot::FileAnalysis record;
    record.path = std::move(path);
    for (std::string& name : exports) {
        snapshot::ExportSymbol symbol;
        symbol.name = std::move(name);
        record.exports.push_back(std::move(symbol));
    }
    return record;
}

snapshot::Snapshot snapshot_of(std::vector<snapshot::FileAnalysis> files,
                               std::vector<std::pair<std::string, std::string>> edges) {
    snapshot::Snapshot snapshot;
    snapshot.files = std::move(files);
    for (auto& [from, to] : edges) snapshot.edges.push_back(snapshot::GraphEdge{from, to, "import"});
    return snapshot;
}

TEST(BarrelChaos, MissingBarrelsCountDistinctOutsidePairs) {
    const std::vector<snapshot::FileAnalysis> files = {file("src/ui/a.ts"), file("src/ui/b.ts"), file("src/x.ts"),
                                                       file("src/y.ts"), file("main.ts")};
    // x imports a and b (two pairs), y imports a (a third); repeated edges and
    // an import from inside the folder do not count.
    const BarrelChaos chaos = analyze_barrels(snapshot_of(
        files, {{"src/x.ts", "src/ui/a.ts"}, {"src/x.ts", "src/ui/a.ts"}, {"src/x.ts", "src/ui/b.ts"},
                {"src/y.ts", "src/ui/a.ts"}, {"src/ui/b.ts", "src/ui/a.ts"}}));
    ASSERT_EQ(chaos.missing_barrels.size(), 1u);
    EXPECT_EQ(chaos.missing_barrels[0].directory, "src/ui");
    EXPECT_EQ(chaos.missing_barrels[0].file_count, 2u);
    EXPECT_EQ(chaos.missing_barrels[0].external_import_count, 3u);

    EXPECT_TRUE(analyze_barrels(snapshot_of(files, {{"src/x.ts", "src/ui/a.ts"}, {"src/y.ts", "src/ui/a.ts"}}))
                    .missing_barrels.empty());
    std::vector<snapshot::FileAnalysis> with_index = files;
    with_index.push_back(file("src/ui/index.test.ts"));
    EXPECT_TRUE(analyze_barrels(snapshot_of(with_index, {{"src/x.ts", "src/ui/a.ts"}, {"src/x.ts", "src/ui/b.ts"},
                                                         {"src/y.ts", "src/ui/a.ts"}}))
                    .missing_barrels.empty());
}

TEST(BarrelChaos, ChainsPassThroughIndexFilesAndNeverLoop) {
    const BarrelChaos chaos = analyze_barrels(
        snapshot_of({file("a/index.ts"), file("a/b/index.ts", {"One", "Two"}), file("a/b/impl.ts"),
                     file("a/impl.ts", {"Direct"})},
                    {{"a/index.ts", "a/b/index.ts"}, {"a/b/index.ts", "a/b/impl.ts"}, {"a/index.ts", "a/impl.ts"}}));
    ASSERT_EQ(chaos.deep_chains.size(), 2u);
    EXPECT_EQ(chaos.deep_chains[0].symbol, "One");
    EXPECT_EQ(chaos.deep_chains[0].chain, (std::vector<std::string>{"a/index.ts", "a/b/index.ts", "a/b/impl.ts"}));
    EXPECT_EQ(chaos.deep_chains[0].depth, 2u);
    EXPECT_EQ(chaos.deep_chains[1].symbol, "Two");

    const BarrelChaos loop = analyze_barrels(snapshot_of({file("x/index.ts", {"X"}), file("y/index.ts", {"Y"})},
                                                         {{"x/index.ts", "y/index.ts"}, {"y/index.ts", "x/index.ts"}}));
    ASSERT_EQ(loop.deep_chains.size(), 2u);
    EXPECT_EQ(loop.deep_chains[0].chain, (std::vector<std::string>{"x/index.ts", "y/index.ts", "x/index.ts"}));
    EXPECT_EQ(loop.deep_chains[0].symbol, "Y");
}

snapshot::FileAnalysis importer(std::string path, std::vector<std::pair<std::string, std::string>> uses) {
    snapshot::FileAnalysis record = file(std::move(path));
    for (auto& [source, name] : uses) {
        snapshot::ImportEntry entry;
        entry.source = source;
        entry.symbols.push_back(snapshot::ImportSymbol{name, std::nullopt, false});
        record.imports.push_back(std::move(entry));
    }
    return record;
}

TEST(BarrelChaos, InconsistentImportsNeedAnAlternativeUsedTwice) {
    const std::vector<std::pair<std::string, std::string>> once = {
        {"./api", "fetchUser"}, {"./api", "fetchUser"}, {"./api", "fetchUser"}, {"../lib/api", "fetchUser"}};
    EXPECT_TRUE(analyze_barrels(snapshot_of({importer("a.ts", once)}, {})).inconsistent_paths.empty());

    const BarrelChaos chaos = analyze_barrels(snapshot_of(
        {importer("a.ts", {{"~/api", "fetchUser"}, {"./api", "fetchUser"}, {"./api", "fetchUser"}}),
         importer("b.ts", {{"./api", "fetchUser"}, {"~/api", "fetchUser"}, {"./api.ts", "fetchUser"}})},
        {}));
    ASSERT_EQ(chaos.inconsistent_paths.size(), 1u);
    EXPECT_EQ(chaos.inconsistent_paths[0].canonical_path, "./api");
    EXPECT_EQ(chaos.inconsistent_paths[0].alternative_paths,
              (std::vector<std::pair<std::string, std::uint64_t>>{{"~/api", 2}, {"./api.ts", 1}}));
}

// A symbol imported through many specifiers keeps every count, in order of
// first use among equal counts, past the few a list searches in place and
// past the few sorted without a buffer.
TEST(BarrelChaos, InconsistentImportsCountEverySpecifierOfALongList) {
    for (const int specifiers : {12, 20}) {
        std::vector<std::pair<std::string, std::string>> uses(4, {"./s0", "x"});
        for (int i = 1; i < specifiers; ++i) uses.emplace_back("./s" + std::to_string(i), "x");
        const std::string last = "./s" + std::to_string(specifiers - 1);
        for (const std::string& again : {std::string("./s5"), last, std::string("./s5")}) uses.emplace_back(again, "x");
        const BarrelChaos chaos = analyze_barrels(snapshot_of({importer("a.ts", uses)}, {}));
        ASSERT_EQ(chaos.inconsistent_paths.size(), 1u);
        EXPECT_EQ(chaos.inconsistent_paths[0].canonical_path, "./s0");
        std::vector<std::pair<std::string, std::uint64_t>> expected = {{"./s5", 3}, {last, 2}};
        for (int i = 1; i < specifiers - 1; ++i) {
            if (i != 5) expected.emplace_back("./s" + std::to_string(i), 1);
        }
        EXPECT_EQ(chaos.inconsistent_paths[0].alternative_paths, expected) << specifiers;
    }
}

// Over many files, read a part at a time, ties keep the order of first
// appearance: the inconsistent names that of their first imports, the
// missing barrels that of their folders among the files, whatever the order
// of their texts. Folders come back after other folders between their files.
TEST(BarrelChaos, TiesKeepTheOrderOfFirstAppearanceOverManyFiles) {
    constexpr int kNames = 150;
    std::vector<snapshot::FileAnalysis> files;
    // Name k is first imported in the (kNames - k)th pair of files.
    for (int k = kNames - 1; k >= 0; --k) {
        const std::string name = "S" + std::to_string(k);
        files.push_back(importer("i/" + std::to_string(k) + "a.ts", {{"./a", name}, {"./a", name}}));
        files.push_back(importer("i/" + std::to_string(k) + "b.ts", {{"./b", name}, {"./b", name}}));
    }
    // One more alternative ranks first however late it comes.
    files.push_back(importer("i/late.ts", {{"./a", "Late"}, {"./a", "Late"}, {"./b", "Late"}, {"./b", "Late"},
                                           {"./c", "Late"}, {"./c", "Late"}}));
    // Folders f149 .. f0, each of two files imported by three outside files;
    // f0's second file comes last, after the importers.
    std::vector<std::pair<std::string, std::string>> edges;
    for (int k = kNames - 1; k >= 0; --k) {
        const std::string folder = "f" + std::to_string(k);
        files.push_back(file(folder + "/one.ts"));
        if (k != 0) files.push_back(file(folder + "/two.ts"));
        for (const char* outside : {"i/x.ts", "i/y.ts", "i/z.ts"}) edges.emplace_back(outside, folder + "/one.ts");
    }
    for (const char* outside : {"i/x.ts", "i/y.ts", "i/z.ts"}) files.push_back(file(outside));
    files.push_back(file("f0/two.ts"));
    const BarrelChaos chaos = analyze_barrels(snapshot_of(files, edges));

    ASSERT_EQ(chaos.inconsistent_paths.size(), kNames + 1u);
    EXPECT_EQ(chaos.inconsistent_paths[0].symbol, "Late");
    for (int at = 1; at <= kNames; ++at) {
        const InconsistentImport& entry = chaos.inconsistent_paths[at];
        EXPECT_EQ(entry.symbol, "S" + std::to_string(kNames - at));
        EXPECT_EQ(entry.canonical_path, "./a");
        EXPECT_EQ(entry.alternative_paths, (std::vector<std::pair<std::string, std::uint64_t>>{{"./b", 2}}));
    }
    ASSERT_EQ(chaos.missing_barrels.size(), static_cast<std::size_t>(kNames));
    for (int at = 0; at < kNames; ++at) {
        EXPECT_EQ(chaos.missing_barrels[at].directory, "f" + std::to_string(kNames - 1 - at));
        EXPECT_EQ(chaos.missing_barrels[at].file_count, 2u);
        EXPECT_EQ(chaos.missing_barrels[at].external_import_count, 3u);
    }
}

TEST(BarrelChaos, OnlyRepositoriesWithScriptFilesAreLookedAt) {
    const snapshot::Snapshot rust = snapshot_of({file("src/a.rs"), file("src/b.rs"), file("x/c.rs"), file("y/d.rs")},
                                                {{"x/c.rs", "src/a.rs"}, {"y/d.rs", "src/a.rs"}, {"x/c.rs", "src/b.rs"}});
    EXPECT_TRUE(analyze_barrels(rust).missing_barrels.empty());
    snapshot::Snapshot upper = rust;
    upper.files.push_back(file("z/E.TSX"));
    EXPECT_EQ(analyze_barrels(upper).missing_barrels.size(), 1u);
}

BarrelChaos printed_chaos() {
    BarrelChaos chaos;
    for (int i = 0; i < 12; ++i) {
        chaos.missing_barrels.push_back(
            MissingBarrel{i == 0 ? "src/components" : "pkg/d" + std::to_string(i), i == 1 ? 2u : 5u, 12u - i});
    }
    chaos.missing_barrels[2].directory = "packages/a-very-long-directory/name";
    for (int i = 0; i < 7; ++i) {
        const std::string tail = i < 2 ? "impl.ts" : "impl" + std::to_string(i) + ".ts";
        chaos.deep_chains.push_back(
            ReexportChain{"S" + std::to_string(i), {"a/index.ts", "a/b/index.ts", "a/b/" + tail}, i == 0 ? 3u : 2u});
    }
    chaos.deep_chains[2].chain = chaos.deep_chains[1].chain;
    for (int i = 0; i < 7; ++i) {
        chaos.inconsistent_paths.push_back(
            InconsistentImport{"sym" + std::to_string(i), "./api", {{"~/api", 2}, {"../api", 1}}});
    }
    return chaos;
}

TEST(BarrelChaosPrinter, FullBlockMatchesGolden) {
    EXPECT_EQ(print_barrel_chaos(printed_chaos()), read_golden("barrel_chaos.txt"));
    EXPECT_EQ(json::value_to_text(barrel_chaos_to_json(printed_chaos())) + "\n", read_golden("barrel_chaos.json"));
}

TEST(BarrelChaosPrinter, EmptyChaosSaysSo) {
    EXPECT_EQ(print_barrel_chaos({}), "\U0001F4E6 BARREL CHAOS\n\n   [OK] No barrel chaos detected\n");
}

}  // namespace
}  // namespace corv::analyzer::findings
