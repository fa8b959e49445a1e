// A waiting writer holds back readers that come after it, and every wait
// gives up when the request is cancelled.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "language-server/src/concurrency/rw_lock.h"

namespace corv::lsp::concurrency {
namespace {

using namespace std::chrono_literals;

TEST(RwLock, AWaitingWriterGoesBeforeLaterReaders) {
    RwLock lock;
    ASSERT_TRUE(lock.lock_shared());
    std::atomic<int> order{0};
    int writer_turn = 0;
    int reader_turn = 0;
    std::atomic<bool> writer_started{false};
    std::thread writer([&] {
        writer_started = true;
        lock.lock();
        writer_turn = ++order;
        lock.unlock();
    });
    // The writer is waiting once a new reader cannot get in (a probe gives
    // up after 50 ms), however slowly a loaded machine starts the thread.
    auto reader_gets_in = [&] {
        CancelFlag give_up;
        std::thread timer([&] {
            std::this_thread::sleep_for(50ms);
            give_up.raise();
        });
        const bool got = lock.lock_shared(&give_up);
        timer.join();
        if (got) lock.unlock();
        return got;
    };
    while (!writer_started) std::this_thread::sleep_for(1ms);
    while (reader_gets_in()) {
    }
    std::thread reader([&] {
        lock.lock_shared();
        reader_turn = ++order;
        lock.unlock();
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(order.load(), 0) << "the later reader must not pass the waiting writer";
    lock.unlock();
    writer.join();
    reader.join();
    EXPECT_EQ(writer_turn, 1);
    EXPECT_EQ(reader_turn, 2);
}

TEST(RwLock, CancelEndsAWait) {
    Guarded<int> value(1);
    CancelFlag cancel;
    std::atomic<bool> holding{false};
    std::thread writer([&] {
        auto held = value.write();
        holding = true;
        while (!cancel.raised()) std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(100ms);
    });
    while (!holding) std::this_thread::sleep_for(1ms);
    std::thread canceller([&] {
        std::this_thread::sleep_for(50ms);
        cancel.raise();
    });
    EXPECT_FALSE(value.read(&cancel).has_value());
    canceller.join();
    writer.join();
}

TEST(RwLock, ReadersShare) {
    Guarded<int> value(7);
    auto first = value.read();
    auto second = value.read();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(**first + **second, 14);
}

}  // namespace
}  // namespace corv::lsp::concurrency
