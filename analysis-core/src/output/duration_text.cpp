/*
 * Works in whole integers throughout, choosing the unit first and rounding to hundredths of it
 * afterwards.
 */
#include "output/duration_text.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace corv::output {

std::string duration_text(std::chrono::nanoseconds elapsed) {
    struct Unit {
        std::uint64_t nanoseconds;
        std::string_view name;
    };
    static constexpr std::array<Unit, 4> units{{{1'000'000'000, "s"}, {1'000'000, "ms"}, {1'000, "µs"}, {1, "ns"}}};
    // A negative time counts as zero, which no unit matches, so the default below gives "0.00ns".
    const std::uint64_t total = elapsed.count() < 0 ? 0 : static_cast<std::uint64_t>(elapsed.count());
    const Unit* unit = &units.back();
    for (const Unit& candidate : units) {
        if (total >= candidate.nanoseconds) {
            unit = &candidate;
            break;
        }
    }
    // Hundredths of the unit, rounded half up.
    const std::uint64_t rest = total % unit->nanoseconds;
    // Whole units and remainder are scaled apart so that multiplying by 100 cannot overflow. For
    // 1'250'000'000 ns this is 100 + 25 = 125, printed as "1.25s".
    const std::uint64_t hundredths =
        total / unit->nanoseconds * 100 + (rest * 100 + unit->nanoseconds / 2) / unit->nanoseconds;
    return fmt::format("{}.{:02}{}", hundredths / 100, hundredths % 100, unit->name);
}

}  // namespace corv::output
