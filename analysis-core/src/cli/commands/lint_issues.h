// What one `corv lint` run found, gathered before anything is printed, and
// its JSON form for `corv --json lint`: one object {"issues": [...],
// "summary": {...}} holding the same records the terminal report lists.
// Printing the terminal report is lint.cpp's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "findings/command_gaps/command_gap.h"
#include "findings/findings_payload/file_lints.h"
#include "snapshot/bridges.h"
#include "snapshot/metadata.h"

namespace corv::cli {

struct LintIssues {
    std::vector<analyzer::findings::CommandGap> missing_handlers;
    std::vector<const snapshot::EventBridge*> orphan_events;
    const snapshot::EntrypointDriftSummary* entrypoint_drift = nullptr;  // set with --entrypoints
    analyzer::findings::FileLintResults file_lints;
};

std::uint64_t entrypoint_drift_count(const snapshot::EntrypointDriftSummary& drift);

// The number of issues the run counts; orphan events count only when
// `count_orphans` is set.
std::uint64_t lint_issue_total(const LintIssues& issues, bool count_orphans);

// The JSON text, pretty, with a final line end.
std::string lint_issues_json(const LintIssues& issues, bool count_orphans);

}  // namespace corv::cli
