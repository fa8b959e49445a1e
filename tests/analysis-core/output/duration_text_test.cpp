// Elapsed times as the summary line shows them.
#include "output/duration_text.h"

#include <gtest/gtest.h>

namespace corv::output {
namespace {

// The unit is picked from the exact count before rounding, and the half at 840'075'000 rounds up.
TEST(DurationText, UnitAndTwoDecimals) {
    using std::chrono::nanoseconds;
    // 999'999'999 is below one second, so it stays in milliseconds and rounds to 1000.00ms.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {1'250'000'000, "1.25s"},
        {840'070'000, "840.07ms"},
        {840'074'999, "840.07ms"},
        {840'075'000, "840.08ms"},
        {12'000, "12.00µs"},
        {500, "500.00ns"},
        {0, "0.00ns"},
        {61'000'000'000, "61.00s"},
        {999'999'999, "1000.00ms"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(duration_text(nanoseconds(count)), text) << count;
}

}  // namespace
}  // namespace corv::output
