// Event-name aliases from the environment and the orphan listener selection.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/glob/glob.h"
#include "common/glob/glob_set.h"
#include "snapshot/event_aliases.h"

namespace corv::snapshot {
namespace {

TEST(EventAliases, ParsesItemsSeparatedBySemicolonsAndCommas) {
    // Spaces around names and values are trimmed, including the no-break and ideographic ones
    // around X=1. Empty items and `noequals` yield no entry, and an item splits at its first
    // equals sign, so a=b=c maps a to b=c. Names are lowercased, which makes X=1 and x=2 the same
    // key, and the later value 2 wins.
    const EventAliasTable table = parse_event_aliases(" Save-File = file_saved ;;noequals, a=b=c,\u00a0X=1\u3000,x=2");
    EXPECT_EQ(table, (EventAliasTable{{"save-file", "file_saved"}, {"a", "b=c"}, {"x", "2"}}));
}

TEST(EventAliases, EmptyTextGivesAnEmptyTable) {
    EXPECT_TRUE(parse_event_aliases("").empty());
    EXPECT_TRUE(parse_event_aliases(" ; , ").empty());
}

TEST(EventAliases, ReadsTheEnvironmentAndLeavesUnknownNamesUnchanged) {
    ::unsetenv(event_aliases_variable);
    EXPECT_TRUE(read_event_aliases().empty());
    ::setenv(event_aliases_variable, "\xff=x", 1);
    // The byte 0xff cannot occur in valid UTF-8, and a variable holding it reads as an empty table
    // although the item has an equals sign.
    EXPECT_TRUE(read_event_aliases().empty());
    ::setenv(event_aliases_variable, "Save-File=file_saved", 1);
    const EventAliasTable table = read_event_aliases();
    ::unsetenv(event_aliases_variable);

    // The variable is already unset here, so the lookup depends on the table alone. It ignores
    // case, while a name without an alias comes back with its own case kept.
    EXPECT_EQ(resolve_event_alias(table, "SAVE-FILE"), "file_saved");
    EXPECT_EQ(resolve_event_alias(table, "Other-Event"), "Other-Event");
}

// Each pattern must compile and the set must build, because both results are dereferenced without
// a check.
glob::GlobSet globs(const std::vector<std::string>& patterns) {
    std::vector<glob::Glob> compiled;
    for (const auto& pattern : patterns) compiled.push_back(*glob::compile_glob(pattern));
    return *glob::GlobSet::build(compiled);
}

// The middle site spells the name with a capital, which lets a test tell which site a recorded
// name was taken from.
const std::vector<EventSite> sites{{"src/a.ts", 1, "ready"}, {"test/b.ts", 2, "Ready"}, {"src/c.ts", 3, "ready"}};

TEST(FilterSitesByGlobs, ExclusionFirstThenInclusionOrderKept) {
    struct Case {
        std::optional<glob::GlobSet> include;
        std::optional<glob::GlobSet> exclude;
        std::vector<LocationPair> kept;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, {{"src/a.ts", 1}, {"test/b.ts", 2}, {"src/c.ts", 3}}},
        {globs({"src/*"}), std::nullopt, {{"src/a.ts", 1}, {"src/c.ts", 3}}},
        {std::nullopt, globs({"*/a.ts"}), {{"test/b.ts", 2}, {"src/c.ts", 3}}},
        {globs({"src/*"}), globs({"src/c.ts"}), {{"src/a.ts", 1}}},
        {globs({"*.ts"}), globs({"*"}), {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(filter_sites_by_globs(sites, cases[i].include, cases[i].exclude), cases[i].kept) << "case " << i;
    }
}

TEST(SelectOrphanListeners, ReportsEventsWithoutEmitterThatKeepASite) {
    const std::map<std::string, std::vector<EventSite>> index{
        {"emitted", {{"src/e.ts", 4, "emitted"}}},
        {"ready", sites},
        {"hidden", {{"vendor/x.ts", 9, "hidden"}}},
        {"no-sites", {}},
    };
    // This removes the only site of `hidden` and the first site of `ready`.
    const auto exclude = globs({"vendor/**", "src/a.ts"});
    const auto orphans = select_orphan_listeners(index, {"emitted"}, std::nullopt, exclude);

    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].name, "ready");
    EXPECT_EQ(orphans[0].sites, (std::vector<LocationPair>{{"test/b.ts", 2}, {"src/c.ts", 3}}));
    EXPECT_TRUE(orphans[0].counterpart_sites.empty());
    // The recorded spelling comes from the first site that is kept, test/b.ts, and not from the
    // index key or the excluded src/a.ts, which both say `ready`.
    EXPECT_EQ(orphans[0].recorded_name, "Ready");
}

TEST(SelectOrphanListeners, WithNoEmittedNamesEveryEventWithAKeptSiteIsReported) {
    const std::map<std::string, std::vector<EventSite>> index{{"a", {{"x.ts", 1, "a"}}}, {"b", {{"y.ts", 2, "b"}}}};
    const auto orphans = select_orphan_listeners(index, {}, std::nullopt, std::nullopt);
    ASSERT_EQ(orphans.size(), 2u);
    EXPECT_EQ(orphans[0].name, "a");
    EXPECT_EQ(orphans[1].name, "b");
}

}  // namespace
}  // namespace corv::snapshot
