// The text report of a snapshot comparison: a heading naming both ends, the
// summary and risk score, then one section per non-empty list of added,
// removed and modified files and of removed and added exports. The
// auto-scanned view (a revision scanned in a temporary worktree against the
// current tree) caps each section and shows no added exports.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "findings/snapshot_diff/snapshot_comparison.h"

namespace corv::analyzer::findings {

enum class ComparisonView {
    Snapshots,    // two cached snapshots: every item listed
    AutoScanned,  // `from` is a revision scanned in a worktree; `to` is the current tree
};

// `to` absent is the current working tree.
std::string render_comparison_text(const SnapshotComparison& comparison, ComparisonView view, std::string_view from,
                                   const std::optional<std::string>& to);

}  // namespace corv::analyzer::findings
