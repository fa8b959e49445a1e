// Threads that, once the work they were given has ended, wait parked for more
// instead of ending: starting and ending a thread costs more than the whole
// work of many a pool's call, and a command makes dozens of such calls.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace corv::concurrency {

// The descriptor table a group's threads open files in.
enum class FileTable {
    shared,  // the process's: parked threads serve the group
    // One of each thread's own, holding the standard streams only, on threads
    // started for the group that end with it, each with its own copy of the
    // process's credentials: many threads opening and closing files at once
    // then do not contend for the shared table's lock nor for the count of
    // one credentials object. A descriptor opened there is seen by its thread
    // alone.
    own,
};

// `work` running on `count` threads at once, each a parked one where one is
// free, else a new one: a group never waits for a thread another group holds,
// so groups may nest and the threads of one may wait on each other. The
// threads block every signal but the faults, so that a signal sent to the
// process reaches a thread that is there to take it, whichever thread started
// them. When the system starts only some threads, fewer run; when it starts
// none, the group throws.
class WorkerGroup {
public:
    WorkerGroup(std::size_t count, std::function<void()> work, FileTable table = FileTable::shared);
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;
    // Waits for the threads.
    ~WorkerGroup();

    // Returns once every thread of the group has ended its work.
    void wait();

private:
    void one_ended();

    std::function<void()> work_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::size_t running_ = 0;
};

}  // namespace corv::concurrency
