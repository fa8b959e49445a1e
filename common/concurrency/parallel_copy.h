// Copies a long run of records into slots already there, a block at a time
// on the pool: for records whose texts make copying them most of the work
// (a snapshot's edges), where one thread would spend its time allocating.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

#include "common/concurrency/indexed_tasks.h"

namespace corv::concurrency {

inline constexpr std::size_t kRecordsPerCopyBlock = 4096;

// `from` copied into the `from.size()` slots starting at `to`.
template <class T, class Out>
void copy_in_parallel(std::span<const T> from, Out to) {
    const std::size_t blocks = (from.size() + kRecordsPerCopyBlock - 1) / kRecordsPerCopyBlock;
    run_indexed_tasks(blocks, 0, [&](std::size_t block) {
        const std::size_t at = block * kRecordsPerCopyBlock;
        const std::size_t count = std::min(kRecordsPerCopyBlock, from.size() - at);
        std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(at), count, to + static_cast<std::ptrdiff_t>(at));
        return true;
    });
}

}  // namespace corv::concurrency
