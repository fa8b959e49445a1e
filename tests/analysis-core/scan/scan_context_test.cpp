// Previous records loaded beside the walk: what the starting thread writes
// to stderr meanwhile comes out at its first wait, after the load's own; the
// records are found by path, the later of two with one path.
#include "scan/scan_context.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/stdio.h"

namespace corv::analyzer {
namespace {

std::unique_ptr<PreviousRecords> records_of(const std::vector<std::string>& paths) {
    std::vector<snapshot::FileAnalysis> records(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        records[i].path = paths[i];
        records[i].loc = i;
    }
    return std::make_unique<PreviousRecords>(std::move(records));
}

std::unique_ptr<PreviousRecords> one_record() { return records_of({"src/a.ts"}); }

// The place in the loaded list of each found record; -1: none found.
std::vector<int> found_places(PreviousRecords& records, const std::vector<std::string>& paths) {
    std::vector<int> places;
    for (const PreviousRecords::Found& found : records.find_each(WantedPaths(paths))) {
        places.push_back(found.record == nullptr ? -1 : static_cast<int>(found.record->loc));
        EXPECT_TRUE(found.text.empty());
    }
    return places;
}

TEST(PreviousRecords, FindsTheLaterRecordOfEachPathInTheOrderAsked) {
    // Enough records for the look-up to be spread over several blocks.
    std::vector<std::string> paths;
    for (int i = 0; i < 3000; ++i) paths.push_back("src/f" + std::to_string(i % 1500) + ".ts");
    paths.push_back("src/a.ts");
    std::unique_ptr<PreviousRecords> records = records_of(paths);
    EXPECT_EQ(found_places(*records, {"src/a.ts", "src/f7.ts", "src/missing.ts", "src/f7.ts", "src/f1499.ts"}),
              (std::vector<int>{3000, 1507, -1, 1507, 2999}));
    EXPECT_EQ(found_places(*records, {}), std::vector<int>{});
    EXPECT_EQ(found_places(*records_of({}), {"src/a.ts"}), std::vector<int>{-1});
}

TEST(PendingPreviousRecords, HoldsTheStartersMessagesUntilItsFirstWait) {
    platform::HeldStderr shown;
    std::promise<void> may_finish;
    std::shared_future<void> finish = may_finish.get_future().share();
    PendingPreviousRecords pending = PendingPreviousRecords::load_beside([finish] {
        finish.wait();
        return one_record();
    });
    platform::write_stderr("[corvane][warn] said during the load\n");
    EXPECT_EQ(shown.take(), "");
    EXPECT_FALSE(pending.known_empty());

    may_finish.set_value();
    ASSERT_NE(pending.get(), nullptr);
    EXPECT_EQ(shown.take(), "[corvane][warn] said during the load\n");
    EXPECT_EQ(found_places(*pending.get(), {"src/a.ts"}), std::vector<int>{0});

    platform::write_stderr("later\n");
    EXPECT_EQ(shown.take(), "later\n");
}

TEST(PendingPreviousRecords, NoneLoadedIsNone) {
    PendingPreviousRecords pending = PendingPreviousRecords::load_beside([] { return std::unique_ptr<PreviousRecords>(); });
    EXPECT_FALSE(pending);
    EXPECT_TRUE(pending.known_empty());
    EXPECT_FALSE(PendingPreviousRecords(nullptr));
    EXPECT_TRUE(PendingPreviousRecords(nullptr).known_empty());
    EXPECT_TRUE(PendingPreviousRecords(one_record()));
    EXPECT_FALSE(PendingPreviousRecords(one_record()).known_empty());
}

}  // namespace
}  // namespace corv::analyzer
