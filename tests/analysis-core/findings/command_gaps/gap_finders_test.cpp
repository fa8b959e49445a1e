// The command gap producers, through the pairing of both sides: pairing across naming styles, the path
// filters, the implementation name, and the string evidence (with its
// variants) that turns an unused handler into a smell.
#include <gtest/gtest.h>

#include "common/glob/glob.h"
#include "common/glob/glob_set.h"
#include "findings/command_gaps/command_pairing.h"

namespace corv::analyzer::findings {
namespace {

using snapshot::CommandSiteMap;
using snapshot::FileAnalysis;

snapshot::ExportSymbol export_symbol(std::string name, std::optional<std::uint64_t> line) {
    snapshot::ExportSymbol symbol;
    symbol.name = std::move(name);
    symbol.line = line;
    return symbol;
}

// Patterns must be valid globs: the results of compiling and of building the set are dereferenced
// without a check, so a bad pattern here breaks the test itself rather than failing an
// expectation.
std::optional<glob::GlobSet> globs(const std::vector<std::string>& patterns) {
    std::vector<glob::Glob> compiled;
    for (const auto& pattern : patterns) compiled.push_back(*glob::compile_glob(pattern));
    return *glob::GlobSet::build(compiled);
}

// Holds the inputs of one pairing, all empty by default, so a test names only the ones it cares
// about. An unset include or exclude applies no path filter. The two lists are not stored: each
// call to missing or unused runs the whole pairing again from the current fields.
struct Sides {
    CommandSiteMap frontend{};
    CommandSiteMap backend{};
    std::vector<FileAnalysis> files{};
    std::optional<glob::GlobSet> include{};
    std::optional<glob::GlobSet> exclude{};

    CommandPairing pairing() const {
        return pair_symbols_by_normalized_name(frontend, backend, include, exclude, files, {});
    }
    std::vector<CommandGap> missing() const { return pairing().missing; }
    std::vector<CommandGap> unused() const { return pairing().unused; }
};

TEST(GapFinders, NamesPairedAcrossStylesGiveNoGap) {
    // The keys differ only in style. Both reduce to one normalized name, so each side finds its
    // partner and neither list gets an entry.
    const Sides sides{.frontend = {{"getUser", {{"src/a.ts", 3, "getUser"}}}},
                      .backend = {{"get_user", {{"src-tauri/main.rs", 9, "get_user"}}}}};
    EXPECT_TRUE(sides.missing().empty());
    EXPECT_TRUE(sides.unused().empty());
}

TEST(GapFinders, MissingHandlersInNameOrderWithTheirImplementationName) {
    // The commands are written out of name order on purpose, and alpha must still come first. The
    // only site of load lies under vendor/, so the exclude set removes the command altogether
    // instead of leaving a gap without locations.
    const Sides sides{.frontend = {{"save", {{"src/b.ts", 7, "saveDraft"}, {"src/c.ts", 2, "save"}}},
                                   {"load", {{"vendor/x.ts", 1, "load"}}},
                                   {"alpha", {{"src/a.ts", 1, "alpha"}}}},
                      .exclude = globs({"vendor/**"})};
    const std::vector<CommandGap> gaps = sides.missing();
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(gaps[0].name, "alpha");
    // The implementation name comes from the first site, saveDraft, not from the map key or the
    // later site that spells it save. Both sites stay as locations, in their given order.
    EXPECT_EQ(gaps[1], (CommandGap{.name = "save",
                                   .implementation_name = "saveDraft",
                                   .locations = {{"src/b.ts", 7}, {"src/c.ts", 2}}}));
}

TEST(GapFinders, IncludeSetKeepsOnlyMatchingSites) {
    // One command with two sites shows that the filter works on sites, not on whole commands. With
    // src/b.ts gone, the implementation name has to come from the first site left, saveLib, so
    // filtering happens before the name is chosen.
    const Sides sides{.frontend = {{"save", {{"src/b.ts", 7, "save"}, {"lib/c.ts", 2, "saveLib"}}}},
                      .include = globs({"lib/**"})};
    const std::vector<CommandGap> gaps = sides.missing();
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].locations, (std::vector<snapshot::LocationPair>{{"lib/c.ts", 2}}));
    EXPECT_EQ(gaps[0].implementation_name, "saveLib");
}

TEST(GapFinders, UnusedHandlerWithoutFilesIsHighWithoutEvidence) {
    // No files means nothing to search for evidence, so the handler keeps High confidence.
    const Sides sides{.backend = {{"unused_thing", {{"src-tauri/main.rs", 4, "unused_thing"}}}}};
    const std::vector<CommandGap> gaps = sides.unused();
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].confidence, GapConfidence::High);
    EXPECT_TRUE(gaps[0].string_literal_matches.empty());
}

TEST(GapFinders, EvidenceFromExportsConstantsAndLiteralsOfNonRustFiles) {
    // The handler refresh_cache_command is searched without its _command suffix and regardless of
    // naming style, so RefreshCacheButton, refresh-cache and refresh_cache all match. The entries
    // other and nothing are there to stay out of the result.
    FileAnalysis ts;
    ts.path = "src/ui.ts";
    ts.exports = {export_symbol("RefreshCacheButton", 5), export_symbol("other", std::nullopt)};
    ts.event_consts = {{"REFRESH", "refresh-cache"}};
    ts.string_literals = {{"refresh_cache", 12}, {"nothing", 13}};
    FileAnalysis rust;
    rust.path = "src-tauri/lib.rs";
    // This literal would match as well, but it sits in a Rust file, so it must not count as
    // evidence.
    rust.string_literals = {{"refresh_cache", 3}};
    const Sides sides{.backend = {{"refresh_cache_command", {{"src-tauri/lib.rs", 2, "refresh_cache_command"}}}},
                      .files = {ts, rust}};
    const std::vector<CommandGap> gaps = sides.unused();
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].confidence, GapConfidence::Smell);
    EXPECT_EQ(gaps[0].string_literal_matches,
              (std::vector<StringLiteralMatch>{{"src/ui.ts", 5, "export/const"},
                                               {"src/ui.ts", 0, "const REFRESH = 'refresh-cache'"},
                                               {"src/ui.ts", 12, "string \"refresh_cache\""}}));
}

TEST(GapFinders, HandlerNamedOnlyTheSuffixMatchesEverything) {
    FileAnalysis ts;
    ts.path = "src/ui.ts";
    ts.exports = {export_symbol("anything", 1)};
    ts.string_literals = {{"x", 2}};
    // Removing the suffix from _command leaves an empty name, and an empty text is contained in
    // every string. The export and the literal therefore both count, which gives two matches and a
    // Smell.
    const Sides sides{.backend = {{"_command", {{"src-tauri/lib.rs", 2, "_command"}}}}, .files = {ts}};
    const std::vector<CommandGap> gaps = sides.unused();
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].confidence, GapConfidence::Smell);
    EXPECT_EQ(gaps[0].string_literal_matches.size(), 2u);
}

}  // namespace
}  // namespace corv::analyzer::findings
