// Keeps a promise with what a step made, or with what it threw: a future
// waiting on a step that failed gets the failure instead of waiting for ever.
#pragma once

#include <exception>
#include <future>
#include <type_traits>

namespace corv::concurrency {

template <class T, class Make>
void fulfil(std::promise<T>& promise, Make&& make) {
    try {
        if constexpr (std::is_void_v<T>) {
            make();
            promise.set_value();
        } else {
            promise.set_value(make());
        }
    } catch (...) {
        promise.set_exception(std::current_exception());
    }
}

}  // namespace corv::concurrency
