// Seconds since the Unix epoch as a UTC date and time of day in the
// proleptic Gregorian calendar, for any sign and any 64-bit value: the one
// conversion behind every timestamp text of the snapshot and git records.
#pragma once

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

}  // namespace corv::snapshot
