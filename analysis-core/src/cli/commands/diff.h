// `corv diff`: what changed between a base and a target. Four modes, chosen
// in this order: `--auto-scan-base` (a git revision scanned in a temporary
// worktree against the current tree), `--changed-files` (git's changed
// paths since a revision), `--problems-only` (only the problems the target
// has and the base had not), else the comparison of two cached snapshots
// (the base root's and the target root's, or the current tree's).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/outcome.h"
#include "findings/snapshot_diff/comparison_report.h"
#include "findings/snapshot_diff/snapshot_comparison.h"

namespace corv::cli {

Exit run_diff_command(const DiffCommand& command, const GlobalFlags& flags);

// "[corv][error] <message>" on standard error, the repository and user text
// in it made visible.
void write_diff_error(std::string_view message);

// The comparison on standard output: one compact JSON line with `jsonl`,
// else the pretty document under --json, else the text report in `view`.
// Status 1 when the JSON cannot be written.
Exit print_comparison(const analyzer::findings::SnapshotComparison& comparison,
                      analyzer::findings::ComparisonView view, std::string_view from,
                      const std::optional<std::string>& to, bool jsonl, const GlobalFlags& flags);

}  // namespace corv::cli
