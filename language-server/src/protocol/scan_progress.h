// The parameters of the `corvane/scanProgress` notification: members in
// this order, the optional ones omitted when absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corv::lsp::protocol {

inline constexpr const char* kScanProgressMethod = "corvane/scanProgress";

struct ScanProgress {
    std::string phase;  // "scanning", "composing", "done" or "failed"
    std::uint64_t files_processed = 0;
    std::uint64_t total_files = 0;
    std::optional<double> eta_seconds;
    std::optional<std::string> message;
};

std::string scan_progress_json(const ScanProgress& progress);

}  // namespace corv::lsp::protocol
