// The literal find over a snapshot: texts read under the recorded root, the
// query as given, the page asked for (limit 0: an empty page, no more), and
// suggestions only when asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "query/search/literal_find_query.h"
#include "snapshot/new_file_analysis.h"
#include "tests/support/temp_dir.h"

namespace corv::query::search {
namespace {

struct Repo {
    testing::TempDir root;
    snapshot::Snapshot snapshot;
    Repo() {
        for (const auto& [path, text] : std::vector<std::pair<std::string, std::string>>{
                 {"src/a.ts", "const zebra = 1;\n// zebra\n"}, {"src/b.ts", "export const zebras = \"zebra\";\n"}}) {
            root.write(path, text);
            snapshot.files.push_back(analyzer::new_file_analysis(path));
        }
    }
    LiteralFindAnswer find(LiteralFindRequest request) const {
        return run_literal_find_query(snapshot, {root.path()}, request);
    }
};

TEST(LiteralFindQuery, EveryOccurrenceUnderTheRecordedRoot) {
    const Repo repo;
    const LiteralFindAnswer answer = repo.find({.query = "zebra", .with_suggestions = false});
    EXPECT_EQ(answer.report.total, 3u);  // "zebras" is another identifier
    EXPECT_EQ(answer.report.files_matched, 2u);
    EXPECT_FALSE(answer.report.page.has_value());
    EXPECT_TRUE(answer.suggestions.empty());
}

TEST(LiteralFindQuery, PagingAndTheFileFilter) {
    const Repo repo;
    const LiteralFindAnswer page = repo.find({.query = "zebra", .paging = {.limit = 1, .offset = 1}});
    ASSERT_TRUE(page.report.page.has_value());
    EXPECT_EQ(page.report.occurrences.size(), 1u);
    EXPECT_TRUE(page.report.page->has_more);
    EXPECT_EQ(page.report.page->next_offset, 2u);

    const LiteralFindAnswer empty = repo.find({.query = "zebra", .paging = {.limit = 0}});
    ASSERT_TRUE(empty.report.page.has_value());
    EXPECT_TRUE(empty.report.occurrences.empty());
    EXPECT_FALSE(empty.report.page->has_more);
    EXPECT_EQ(empty.report.total, 3u);

    EXPECT_EQ(repo.find({.query = "zebra", .file = "b.ts"}).report.total, 1u);
}

TEST(LiteralFindQuery, SuggestionsWhenAsked) {
    const Repo repo;
    EXPECT_FALSE(repo.find({.query = "src/a.tz", .with_suggestions = true}).suggestions.empty());
    EXPECT_TRUE(repo.find({.query = "src/a.tz", .with_suggestions = false}).suggestions.empty());
}

}  // namespace
}  // namespace corv::query::search
