// The indexed task pool: every item runs once, a stopping item skips only the
// items after it, an escaping exception reaches the caller, every call has
// threads of its own however calls nest, and threads asked to have descriptor
// tables of their own see none of the caller's files and keep its identity.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <latch>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/concurrency/indexed_tasks.h"

namespace corv::concurrency {
namespace {

TEST(IndexedTasks, EveryItemRunsOnce) {
    for (FileTable table : {FileTable::shared, FileTable::own}) {
        for (std::size_t threads : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            std::vector<std::atomic<int>> runs(1000);
            run_indexed_tasks(
                runs.size(), threads,
                [&](std::size_t i) {
                    ++runs[i];
                    return true;
                },
                table);
            for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << i << " on " << threads;
        }
    }
}

// A descriptor the caller holds is open on the shared table's threads only;
// the standard streams stay open on every thread.
TEST(IndexedTasks, OwnTablesHoldOnlyTheStandardStreams) {
    const int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GT(held, 2);
    auto is_open = [](int fd) { return ::fcntl(fd, F_GETFD) != -1; };
    for (FileTable table : {FileTable::shared, FileTable::own}) {
        std::atomic<int> saw_held{0};
        std::atomic<int> saw_streams{0};
        run_indexed_tasks(
            64, 4,
            [&](std::size_t) {
                const int opened = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                if (opened >= 0) ::close(opened);
                saw_held += is_open(held);
                saw_streams += is_open(0) && is_open(1) && is_open(2);
                return true;
            },
            table);
        EXPECT_EQ(saw_held.load(), table == FileTable::shared ? 64 : 0);
        EXPECT_EQ(saw_streams.load(), 64);
    }
    EXPECT_TRUE(is_open(held));
    ::close(held);
}

// Each thread of its own table holds a copy of the caller's credentials:
// the same ids and capabilities as the caller, on every thread.
TEST(IndexedTasks, OwnTablesKeepTheCallersIdentity) {
    const auto identity = [] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> capabilities{};
        EXPECT_EQ(::syscall(SYS_capget, &header, capabilities.data()), 0);
        std::vector<std::uint32_t> facts{::getuid(), ::geteuid(), ::getgid(), ::getegid(),
                                         static_cast<std::uint32_t>(::prctl(PR_GET_KEEPCAPS, 0, 0, 0, 0))};
        for (const __user_cap_data_struct& part : capabilities) {
            facts.insert(facts.end(), {part.effective, part.permitted, part.inheritable});
        }
        return facts;
    };
    const std::vector<std::uint32_t> caller = identity();
    std::atomic<int> same{0};
    run_indexed_tasks(
        64, 4,
        [&](std::size_t) {
            same += identity() == caller;
            return true;
        },
        FileTable::own);
    EXPECT_EQ(same.load(), 64);
}

TEST(IndexedTasks, NoItemsRunsNothing) {
    bool ran = false;
    run_indexed_tasks(0, 4, [&](std::size_t) { return ran = true; });
    EXPECT_FALSE(ran);
}

// Items before the stopping one still run, whichever thread reaches it first.
TEST(IndexedTasks, StopSkipsOnlyLaterItems) {
    for (std::size_t threads : {std::size_t{1}, std::size_t{8}}) {
        std::vector<std::atomic<int>> runs(500);
        run_indexed_tasks(runs.size(), threads, [&](std::size_t i) {
            ++runs[i];
            return i != 100;
        });
        for (std::size_t i = 0; i <= 100; ++i) ASSERT_EQ(runs[i].load(), 1) << i << " on " << threads;
        if (threads == 1) {
            for (std::size_t i = 101; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 0) << i;
        }
    }
}

TEST(IndexedTasks, LowestThrowingItemIsRethrown) {
    for (FileTable table : {FileTable::shared, FileTable::own}) {
        for (std::size_t threads : {std::size_t{1}, std::size_t{8}}) {
            try {
                run_indexed_tasks(
                    400, threads,
                    [](std::size_t i) {
                        if (i == 50 || i == 300) throw std::runtime_error("item " + std::to_string(i));
                        return true;
                    },
                    table);
                FAIL() << "no exception on " << threads;
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "item 50");
            }
        }
    }
}

// Each of a call's threads waits for all the others, inside a call that does
// the same: with a thread held by another call this would never end.
TEST(IndexedTasks, NestedCallsWhoseItemsWaitOnEachOtherEnd) {
    constexpr std::size_t outer = 6;
    constexpr std::size_t inner = 4;
    for (int round = 0; round < 3; ++round) {
        std::latch outer_met(outer);
        std::atomic<int> inner_items{0};
        run_indexed_tasks(outer, outer, [&](std::size_t) {
            outer_met.arrive_and_wait();
            std::latch inner_met(inner);
            run_indexed_tasks(inner, inner, [&](std::size_t) {
                inner_met.arrive_and_wait();
                ++inner_items;
                return true;
            });
            return true;
        });
        EXPECT_EQ(inner_items.load(), static_cast<int>(outer * inner)) << "round " << round;
    }
}

}  // namespace
}  // namespace corv::concurrency
