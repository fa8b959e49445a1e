// The open HTTP connections of the server, so that their number stays
// bounded: when the cap is reached, or the process runs out of file
// descriptors, the connection that has waited longest for its next request
// is closed first. A connection busy with a request (or holding an event
// stream) is never closed here.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>

namespace corv::mcp {

inline constexpr std::size_t connection_cap = 256;

class ConnectionTable {
    struct Slot {
        std::function<void()> close;  // asks the connection to close; runs on its own executor
        bool idle = false;
        std::chrono::steady_clock::time_point idle_since{};
    };

public:
    using Handle = std::list<Slot>::iterator;

    Handle add(std::function<void()> close);
    void remove(Handle handle);
    // Idle: waiting for the next request on a kept-alive connection.
    void set_idle(Handle handle, bool idle);
    std::size_t size() const;
    // Asks the connection idle the longest to close; false when none is idle.
    bool close_oldest_idle();

private:
    mutable std::mutex mutex_;
    std::list<Slot> slots_;
};

}  // namespace corv::mcp
