// Large structures that a step is done with while later steps of the same
// run still allocate. Left to the exit, their memory would add to the run's
// peak; freed on the step's own thread, the freeing (hundreds of thousands of
// small records) would lengthen the step. Dropped here, they are freed on
// one background thread, and later allocations reuse what was freed. In a
// program that does not leave its values to the exit (the servers), they
// are freed at once, where they are dropped.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "common/memory/leave_to_exit.h"

namespace corv::memory {

namespace detail {
void free_beside(std::shared_ptr<void> value);
}  // namespace detail

// Drops `value`: freed soon on a background thread when values are left to
// the exit, else freed now.
template <class T>
    requires(!std::is_lvalue_reference_v<T>)
void drop_beside(T&& value) {
    detail::drop_into(std::forward<T>(value), &detail::free_beside);
}

}  // namespace corv::memory
