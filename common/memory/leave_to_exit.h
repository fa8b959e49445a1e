// Large structures that a short-lived program drops just before it ends.
// Freeing a snapshot's records one by one costs a noticeable share of a run
// (hundreds of thousands of strings, many allocated by other threads'
// arenas), and the system takes the memory back at exit anyway. A program
// that ends right after its last step enables this once; in long-running
// programs (the servers, the watcher) nothing is kept and every value is
// freed where it is dropped.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace corv::memory {

// Lets `leave_to_exit` keep what it is given; for corv's `main` only. A server
// never calls it: every request would leak what it drops.
void enable_leave_to_exit();

namespace detail {
bool leave_to_exit_enabled();
void keep_until_exit(std::shared_ptr<void> value);

// Frees `value` now unless values are left to the exit; else hands it to `take`.
template <class T>
    requires(!std::is_lvalue_reference_v<T>)
void drop_into(T&& value, void (*take)(std::shared_ptr<void>)) {
    if (!leave_to_exit_enabled()) {
        [[maybe_unused]] std::remove_cvref_t<T> dropped = std::forward<T>(value);
        return;
    }
    take(std::make_shared<std::remove_cvref_t<T>>(std::forward<T>(value)));
}
}  // namespace detail

// Drops `value`: kept, unfreed, until the process ends when enabled (so
// only call it when nothing of size runs after), else freed now.
template <class T>
    requires(!std::is_lvalue_reference_v<T>)
void leave_to_exit(T&& value) {
    detail::drop_into(std::forward<T>(value), &detail::keep_until_exit);
}

}  // namespace corv::memory
