// The run options the artifacts writer reads: path filters, dead-export and
// library settings, the limits of the per-root analysis documents and the
// verbose switch. Callers fill it from their own options.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "artifacts/analysis_document/analysis_inputs.h"

namespace corv::analyzer {

struct ArtifactOptions {
    std::vector<std::string> focus_globs{};           // --focus
    std::vector<std::string> exclude_report_globs{};  // --exclude-report
    std::optional<std::string> dead_confidence{};     // --confidence; exactly "high" turns high confidence on
    std::vector<std::string> library_example_globs{};
    bool library_mode = false;
    bool python_library = false;
    bool verbose = false;
    std::optional<std::uint64_t> max_nodes{};
    std::optional<std::uint64_t> max_edges{};
    std::uint64_t top_items = kDefaultTopItems;
    std::uint64_t analyze_limit = 0;
    std::uint64_t top_dead_symbols = kDefaultTopDeadSymbols;
    bool skip_dead_symbols = false;
    // Whose `.corvane/` receives the atlas; none: the project root's.
    std::optional<std::filesystem::path> atlas_root{};
    bool operator==(const ArtifactOptions&) const = default;
};

}  // namespace corv::analyzer
