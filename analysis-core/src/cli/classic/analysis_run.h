// What the classic analysis mode holds while one of its sections runs: the
// options, the scan results with every root's files in one list, the path
// filters, the dead-export settings, the report path and the open server.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "common/glob/glob_set.h"
#include "findings/dead_exports/dead_export.h"
#include "open_server/open_server.h"
#include "scan/parallel_roots.h"

namespace corv::cli {

struct ClassicRun {
    const CliOptions& options;
    std::vector<std::string> roots;  // checked and canonical
    analyzer::ScanResults scan{};
    std::vector<snapshot::FileAnalysis> files{};  // every root's, root after root
    std::vector<snapshot::GraphEdge> edges{};     // every root's, root after root
    std::optional<glob::GlobSet> focus{};
    std::optional<glob::GlobSet> exclude{};  // the run's list and the two fixed patterns
    analyzer::findings::DeadFilterConfig dead_filter{};
    bool high_confidence = false;  // exactly "--confidence high"
    std::optional<std::filesystem::path> report_path{};
    std::optional<open_server::OpenServerHandle> server{};
    std::chrono::steady_clock::time_point started{};
};

// The run's dead exports, without any path filter.
std::vector<analyzer::findings::DeadExport> run_dead_exports(const ClassicRun& run);

// The full analysis: documents, JSON output, HTML report, gates, summary.
Result<void> run_full_analysis(ClassicRun& run);

}  // namespace corv::cli
