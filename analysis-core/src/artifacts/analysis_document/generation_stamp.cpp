/*
 * Formats a clock time as UTC text by splitting it into whole seconds and a nanosecond remainder.
 */
#include "artifacts/analysis_document/generation_stamp.h"

#include <fmt/format.h>

#include "snapshot/utc_time.h"

namespace corv::analyzer {

std::string rfc3339_stamp(std::chrono::system_clock::time_point time) {
    const auto [seconds, fraction] = snapshot::epoch_time(time);
    const snapshot::UtcTime utc = snapshot::utc_time_from_seconds(seconds);
    if (utc.year < 0 || utc.year > 9999) return {};
    std::string stamp = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", utc.year, utc.month, utc.day, utc.hour,
                                    utc.minute, utc.second);
    if (fraction != 0) {
        // Padding to nine digits keeps the place value before trailing zeros go: 500000000 becomes
        // "5", while 1 stays "000000001". The remainder is not zero here, so a digit is always
        // left.
        std::string digits = fmt::format("{:09}", fraction);
        while (digits.ends_with('0')) digits.pop_back();
        stamp += "." + digits;
    }
    return stamp + "Z";
}

}  // namespace corv::analyzer
