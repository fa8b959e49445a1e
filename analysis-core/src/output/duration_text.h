// A run's elapsed time as people read it in a summary line: two decimals and
// the largest unit that keeps the number at least 1 ("1.25s", "840.07ms",
// "12.00µs", "500.00ns").
#pragma once

#include <chrono>
#include <string>

namespace corv::output {

std::string duration_text(std::chrono::nanoseconds elapsed);

}  // namespace corv::output
