/*
 * Returns the first bound a file breaks, size before content; exactly 16777216 bytes passes the
 * size test, 16777217 does not.
 */
#include "snapshot/analysis_bounds.h"

namespace corv::snapshot {

std::optional<std::string_view> unanalysed_reason(std::uint64_t size, std::string_view head) {
    if (size > kMaxAnalysedFileBytes) return "larger than 16 MiB";
    if (head.substr(0, kNulSniffBytes).find('\0') != std::string_view::npos) return "NUL byte in its first 8 KiB";
    return std::nullopt;
}

}  // namespace corv::snapshot
