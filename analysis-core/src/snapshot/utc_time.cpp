/*
 * Converts a count of seconds to calendar fields with integer arithmetic alone, and splits a clock
 * reading into seconds and a non-negative remainder. Both correct C++ division, which truncates
 * towards zero, so that times before 1970 round down.
 */
#include "snapshot/utc_time.h"

namespace corv::snapshot {

UtcTime utc_time_from_seconds(std::int64_t seconds) {
    constexpr std::int64_t seconds_per_day = 86400;
    std::int64_t days = seconds / seconds_per_day;
    std::int64_t second_of_day = seconds % seconds_per_day;
    // For -1 the division gives day 0 and remainder -1; this makes it day -1, second 86399, which
    // is 1969-12-31 23:59:59.
    if (second_of_day < 0) {
        second_of_day += seconds_per_day;
        --days;
    }
    // Howard Hinnant's civil-from-days.
    days += 719468;
    // Day 0 is now 0000-03-01, so a leap day comes last in its year. Subtracting 146096 makes the
    // division round down for negative days, which keeps day_of_era within 0 to 146096.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto day_of_era = static_cast<std::uint64_t>(days - era * 146097);
    const std::uint64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::uint64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::uint64_t shifted_month = (5 * day_of_year + 2) / 153;
    const auto day = static_cast<unsigned>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    // January and February close a year counted from March, so they belong to the next calendar
    // year.
    const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day, static_cast<unsigned>(second_of_day / 3600),
            static_cast<unsigned>(second_of_day / 60 % 60), static_cast<unsigned>(second_of_day % 60)};
}

EpochTime epoch_time(std::chrono::system_clock::time_point time) {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    std::int64_t seconds = since_epoch / 1'000'000'000;
    std::int64_t nanoseconds = since_epoch % 1'000'000'000;
    // One nanosecond before the epoch becomes second -1 and 999,999,999 nanoseconds.
    if (nanoseconds < 0) {
        nanoseconds += 1'000'000'000;
        --seconds;
    }
    return EpochTime{seconds, static_cast<std::uint32_t>(nanoseconds)};
}

}  // namespace corv::snapshot
