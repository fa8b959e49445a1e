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
    run_in_blocks(from.size(), kRecordsPerCopyBlock, [&](std::size_t, std::size_t begin, std::size_t end) {
        std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(begin), end - begin,
                    to + static_cast<std::ptrdiff_t>(begin));
    });
}

}  // namespace corv::concurrency
