// Early flushes of a file still being written: one starts once a step's
// worth is written, and its failure is told by `wait` (a later flush of the
// same file may no longer tell it).
#include "support/early_flush.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "tests/support/temp_dir.h"

namespace corv::fs_utils {
namespace {

constexpr off_t kMiB = off_t{1} << 20;

struct Case {
    std::string name;
    bool on_pipe;                // a pipe cannot be flushed: a flush there fails with EINVAL
    std::vector<off_t> totals;   // what is reported written, in turn
    int failure;                 // what `wait` answers
};

class EarlyFlushCases : public ::testing::TestWithParam<Case> {};

TEST_P(EarlyFlushCases, FlushesOnlyPastAStepAndTellsItsFailure) {
    const Case& c = GetParam();
    corv::testing::TempDir dir;
    platform::UniqueFd file;
    platform::UniqueFd other_end;
    if (c.on_pipe) {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        file = platform::UniqueFd(ends[1]);
        other_end = platform::UniqueFd(ends[0]);
    } else {
        file = platform::UniqueFd(::open((dir.path() / "data").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600));
        ASSERT_TRUE(file.valid());
        const std::string bytes(static_cast<std::size_t>(3 * kMiB), 'x');
        ASSERT_EQ(::write(file.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    EarlyFlush early(file.get());
    for (const off_t total : c.totals) early.written(total);
    EXPECT_EQ(early.wait(), c.failure);
    EXPECT_EQ(early.wait(), c.failure) << "asked again";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, EarlyFlushCases,
    ::testing::Values(Case{"nothing_written", true, {}, 0},
                      Case{"less_than_a_step", true, {kMiB / 2, kMiB - 1}, 0},
                      Case{"a_step_that_cannot_be_flushed", true, {kMiB / 2, 2 * kMiB}, EINVAL},
                      Case{"steps_of_a_file", false, {kMiB, 2 * kMiB, 3 * kMiB}, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace corv::fs_utils
