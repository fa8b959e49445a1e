// The scanner's own copy of the options a scan reads: the roots, the walk
// settings, the filters and the run switches. Built by the caller from its
// own options (the command line builds it from `CliOptions`); the scan folds
// the project configuration's library settings into it.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "artifacts/artifact_options.h"

namespace corv::analyzer {

struct ScanConfig {
    std::vector<std::string> roots;
    std::vector<std::string> ignore_patterns;         // --ignore and the ignore file's lines
    std::optional<std::set<std::string>> extensions;  // --ext; none: the default set
    // The labels of the detected stack ("A + B") when `extensions` is its set.
    std::optional<std::string> detected_stack;
    std::vector<std::string> py_roots;                // --py-root texts
    std::vector<std::string> focus_globs;             // --focus
    std::vector<std::string> exclude_report_globs;    // --exclude-report
    std::optional<std::uint64_t> max_depth;
    bool show_hidden = false;
    bool scan_all = false;
    bool respect_git_ignore = false;
    bool verbose = false;
    bool full_scan = false;
    bool write_artifacts = false;  // `corv auto`, not `corv scan`
    bool library_mode = false;
    std::vector<std::string> library_example_globs;
    std::optional<std::string> search_text;  // fills each record's `matches`
    // The two report outputs that need the import graph; either one makes a
    // root analysis record edges even when its caller does not ask for them.
    std::optional<std::string> json_report;
    std::optional<std::string> html_report;
    // The artifacts writer's own limits and switches; the scan fills in the
    // filters and library settings above before it calls the writer.
    ArtifactOptions artifacts;

    bool wants_graph_report() const { return json_report.has_value() || html_report.has_value(); }
    bool operator==(const ScanConfig&) const = default;
};

}  // namespace corv::analyzer
