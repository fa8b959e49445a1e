// A pool that runs one task per item index on several threads while the
// caller assembles the results by index, so the outcome never depends on
// which thread finished first (the scan's files, the snapshot's records).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <vector>

#include "common/concurrency/parked_threads.h"

namespace corv::concurrency {

// One thread per core (at least one).
std::size_t default_worker_count();

// Runs `task(i)` for every i below `count` on up to `threads` threads (0: one
// per core; 1: on the calling thread). A task answers false when its item
// ends the whole run: items after the lowest such index are then skipped,
// items before it still run. An exception escaping a task is rethrown here
// once every thread has stopped (the one of the lowest index). With
// `FileTable::own`, a task must not keep a descriptor it opened beyond itself
// (on one thread, the calling thread runs the tasks on the table it has).
void run_indexed_tasks(std::size_t count, std::size_t threads, const std::function<bool(std::size_t)>& task,
                       FileTable table = FileTable::shared);

// How many blocks of `block_size` indexes cover `count` indexes.
constexpr std::size_t block_count(std::size_t count, std::size_t block_size) {
    return (count + block_size - 1) / block_size;
}

// Runs `task(block, begin, end)` on every core for each block of
// `block_size` consecutive indexes below `count` (the last one may be
// shorter): for passes whose items are too small to be a task each.
template <class Task>
void run_in_blocks(std::size_t count, std::size_t block_size, Task&& task) {
    run_indexed_tasks(block_count(count, block_size), 0, [&](std::size_t block) {
        const std::size_t begin = block * block_size;
        task(block, begin, std::min(count, begin + block_size));
        return true;
    });
}

// The items that `task(begin, end, items)` appends for each block of
// `block_size` consecutive indexes below `count`, blocks run on every core
// and gathered in index order: the same list as one pass over all indexes.
template <class Item, class Task>
std::vector<Item> gather_in_blocks(std::size_t count, std::size_t block_size, Task&& task) {
    std::vector<std::vector<Item>> runs(block_count(count, block_size));
    run_in_blocks(count, block_size,
                  [&](std::size_t block, std::size_t begin, std::size_t end) { task(begin, end, runs[block]); });
    std::size_t total = 0;
    for (const std::vector<Item>& run : runs) total += run.size();
    std::vector<Item> items;
    items.reserve(total);
    for (std::vector<Item>& run : runs) std::move(run.begin(), run.end(), std::back_inserter(items));
    return items;
}

}  // namespace corv::concurrency
