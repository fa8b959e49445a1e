// The literal find over a snapshot: texts read under the recorded root, the
// query as given, the page asked for (limit 0: an empty page, no more), and
// suggestions only when asked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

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

// A hit in an environment file shows its line with the value withheld.
TEST(LiteralFindQuery, SecretValuesAreWithheldFromHitLines) {
    Repo repo;
    repo.root.write(".env", "ZEBRA_KEY=striped-secret\n");
    repo.snapshot.files.push_back(analyzer::new_file_analysis(".env"));
    const LiteralFindAnswer answer = repo.find({.query = "ZEBRA_KEY", .file = ".env", .with_suggestions = false});
    ASSERT_EQ(answer.report.occurrences.size(), 1u);
    EXPECT_EQ(answer.report.occurrences.front().context, "ZEBRA_KEY=<redacted>");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif

// Runs the search in a child: the answer lists what was passed over, and the
// status says whether the three plain hits were found.
[[noreturn]] void find_in_a_small_address_space(const Repo& repo) {
    const rlimit limit{1ULL << 30, 1ULL << 30};
    if (kLimitAddressSpace && ::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
    const LiteralFindAnswer answer = repo.find({.query = "zebra", .with_suggestions = false});
    const bool listed = answer.unanalysed == std::vector<std::string>{"src/huge.ts", "src/blob.ts"};
    std::_Exit(listed && answer.report.total == 3u ? 0 : 1);
}

// A file over the size cap (a sparse 3 GiB one, recorded small as if it grew
// after the scan) and a binary one are passed over unread and listed; the
// search of the rest ends normally in a 1 GiB address space (not limited in
// a sanitizer build, whose shadow memory needs more).
TEST(LiteralFindQuery, FilesRecordedWithoutAnalysisArePassedOverUnread) {
    Repo repo;
    std::filesystem::resize_file(repo.root.write("src/huge.ts", "zebra\n"), 3ULL << 30);
    repo.root.write("src/blob.ts", std::string("zebra\0\0", 7));
    for (const char* path : {"src/huge.ts", "src/blob.ts"}) {
        repo.snapshot.files.push_back(analyzer::new_file_analysis(path));
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Any output will do: matching it against a regular expression could
    // wait for ever on a lock the sanitizer build's child left taken.
    EXPECT_EXIT(find_in_a_small_address_space(repo), ::testing::ExitedWithCode(0), ::testing::_);
}

}  // namespace
}  // namespace corv::query::search
