// Seconds since the Unix epoch as a UTC date and time of day in the
// proleptic Gregorian calendar, for any sign and any 64-bit value: the one
// conversion behind every timestamp text of the snapshot and git records.
#pragma once

#include <chrono>
#include <cstdint>

namespace corv::snapshot {

struct UtcTime {
    std::int64_t year;
    unsigned month;  // 1-12
    unsigned day;    // 1-31
    unsigned hour;
    unsigned minute;
    unsigned second;
};

UtcTime utc_time_from_seconds(std::int64_t seconds);

// A point in time as whole seconds since the epoch and the nanoseconds past
// them (always 0 to 999,999,999, also before 1970).
struct EpochTime {
    std::int64_t seconds;
    std::uint32_t nanoseconds;
};
EpochTime epoch_time(std::chrono::system_clock::time_point time);

}  // namespace corv::snapshot
