#include "platform/process_start.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace corv::platform {

std::optional<std::uint64_t> process_start_time(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name (field 2) is in parentheses and may hold anything, ")" too.
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(name_end + 1));
    std::string skipped;
    // Fields 3 to 21, then the start time.
    for (int field = 3; field <= 21; ++field) {
        if (!(fields >> skipped)) return std::nullopt;
    }
    std::uint64_t start = 0;
    if (!(fields >> start)) return std::nullopt;
    return start;
}

}  // namespace corv::platform
