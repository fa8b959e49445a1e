// Previous records loaded beside the walk: what the starting thread writes
// to stderr meanwhile comes out at its first wait, after the load's own.
#include "scan/scan_context.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include "platform/stdio.h"

namespace corv::analyzer {
namespace {

std::unique_ptr<PreviousRecords> one_record() {
    snapshot::FileAnalysis record;
    record.path = "src/a.ts";
    std::vector<snapshot::FileAnalysis> records;
    records.push_back(std::move(record));
    return std::make_unique<PreviousRecords>(std::move(records));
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

    may_finish.set_value();
    ASSERT_NE(pending.get(), nullptr);
    EXPECT_EQ(shown.take(), "[corvane][warn] said during the load\n");
    EXPECT_NE(pending->find("src/a.ts").record, nullptr);

    platform::write_stderr("later\n");
    EXPECT_EQ(shown.take(), "later\n");
}

TEST(PendingPreviousRecords, NoneLoadedIsNone) {
    PendingPreviousRecords pending = PendingPreviousRecords::load_beside([] { return std::unique_ptr<PreviousRecords>(); });
    EXPECT_FALSE(pending);
    EXPECT_FALSE(PendingPreviousRecords(nullptr));
    EXPECT_TRUE(PendingPreviousRecords(one_record()));
}

}  // namespace
}  // namespace corv::analyzer
