/*
 * Walks the source text once, line by line, and leaves thread starts, parallel asyncio calls and
 * worker pools on the record as race indicators. The imports seen so far decide whether a bare
 * name such as `gather(` counts on a line, so those flags build up from top to bottom. Locks and
 * safe structures are judged for the whole file, so thread lines wait in a list until the last
 * line is read.
 */
#include "lang/python/races.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/text/matching.h"
#include "common/text/unicode.h"

namespace corv::lang::python {

namespace {

// Texts that show the file shares data safely between threads or processes.
constexpr std::string_view kSafeStructures[] = {
    "queue.Queue",          "queue.LifoQueue",        "queue.PriorityQueue",    "queue.SimpleQueue",
    "Queue(",               "LifoQueue(",             "PriorityQueue(",         "SimpleQueue(",
    "multiprocessing.Queue", "multiprocessing.JoinableQueue", "multiprocessing.Manager", "multiprocessing.Value",
    "multiprocessing.Array", "threading.Lock",        "threading.RLock",        "threading.Condition",
    "threading.Semaphore",  "threading.BoundedSemaphore", "threading.Event",    "threading.Barrier",
    "concurrent.futures.ThreadPoolExecutor", "concurrent.futures.ProcessPoolExecutor", "ThreadPoolExecutor(",
    "ProcessPoolExecutor(", "collections.deque",      "deque(",                 "asyncio.Queue",
    "asyncio.PriorityQueue", "asyncio.LifoQueue"};

constexpr std::string_view kQueueCalls[] = {"Queue(", "LifoQueue(", "PriorityQueue(", "SimpleQueue("};

// The qualified text counts on its own, while the bare one could belong to other code in a file
// that does not import asyncio. Both end in "(", so `from asyncio import gather` is not taken for
// a call.
struct AsyncCall {
    std::string_view qualified;
    std::string_view bare;  // counts once asyncio is imported
    std::string_view pattern;
};

constexpr AsyncCall kAsyncCalls[] = {
    {"asyncio.gather(", "gather(", "gather"},
    {"asyncio.create_task(", "create_task(", "create_task"},
    {"asyncio.wait(", ".wait(", "wait"},
};

}  // namespace

void record_race_indicators(std::string_view text, snapshot::FileAnalysis& record) {
    bool threading = false;
    bool asyncio = false;
    bool pool_context = false;
    bool queue = false;
    bool lock = false;
    bool safe = false;
    std::vector<std::uint64_t> thread_lines;
    // The views point at the patterns of kAsyncCalls, which live as long as the program, so they
    // stay valid after the loop.
    std::vector<std::pair<std::uint64_t, std::string_view>> async_calls;
    std::vector<std::uint64_t> pool_lines;

    std::uint64_t number = 0;
    // Including text.size() gives an empty text one empty line, and a text ending in "\n" one
    // more; neither matches anything.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text::trim(text.substr(start, end - start));
        ++number;
        // The flags are set before the checks below, so `from threading import Thread;
        // Thread(target=f)` on one line counts.
        threading = threading || text::contains_any(line, {"import threading", "from threading"});
        asyncio = asyncio || text::contains_any(line, {"import asyncio", "from asyncio"});
        pool_context = pool_context || text::contains_any(line, {"import multiprocessing", "from multiprocessing"});
        queue = queue || text::contains_any(line, {"import queue", "from queue"});
        lock = lock || text::contains_any(line, {"Lock(", "RLock(", "Semaphore("});
        safe = safe || text::contains_any(line, kSafeStructures) || (queue && text::contains_any(line, kQueueCalls));
        if (text::contains(line, "Thread(") && (threading || text::contains(line, "threading.Thread"))) {
            thread_lines.push_back(number);
        }
        // The loop does not stop at a match: `asyncio.gather(asyncio.create_task(f()))` gives two
        // entries with the same line number.
        for (const AsyncCall& call : kAsyncCalls) {
            if (text::contains(line, call.qualified) || (asyncio && text::contains(line, call.bare))) {
                async_calls.emplace_back(number, call.pattern);
            }
        }
        pool_context = pool_context || text::contains_any(line, {"concurrent.futures", "from concurrent"});
        if (text::contains_any(line, {"Pool(", "ProcessPoolExecutor(", "ThreadPoolExecutor("}) &&
            (pool_context || text::contains_any(line, {"multiprocessing.", "concurrent.futures"}))) {
            pool_lines.push_back(number);
        }
        if (end == text.size()) break;
        start = end + 1;
    }

    std::vector<snapshot::PyRaceIndicator> indicators;
    // One lock or safe structure silences every thread warning, even when it stands below the
    // thread's line. The asyncio and pool entries are only advice and do not depend on it.
    if (!lock && !safe) {
        for (std::uint64_t line : thread_lines) {
            indicators.push_back({line, "threading", "Thread", "warning",
                                  "Thread created without Lock/RLock/Semaphore - potential race condition"});
        }
    }
    for (const auto& [line, pattern] : async_calls) {
        indicators.push_back({line, "asyncio", std::string(pattern), "info",
                              "Parallel async execution with " + std::string(pattern) + " - verify shared state access"});
    }
    for (std::uint64_t line : pool_lines) {
        indicators.push_back(
            {line, "multiprocessing", "Pool", "info", "Process/Thread pool - ensure shared resources are process-safe"});
    }
    // Entries are grouped by kind (threads, asyncio, pools), with rising line numbers inside each
    // group, and replace what the record held.
    record.py_race_indicators = std::move(indicators);
}

}  // namespace corv::lang::python
