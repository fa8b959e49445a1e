// Two members of the prism document, written into its pretty writer: one
// summary per task framing, and how the framings' file sets overlap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/json/writer.h"

namespace corv::analyzer::findings {

struct PrismTaskSummary {
    std::string task;
    std::uint64_t file_count = 0;
    std::uint64_t runtime_signal_count = 0;
    std::uint64_t memory_entry_count = 0;
    std::uint64_t low_lexical_memory_count = 0;
    std::vector<std::string> surface_kinds;
    std::vector<std::string> authority_labels;
    std::vector<std::string> top_files;
    std::vector<std::string> verification_gates;
    std::vector<std::string> likely_tests;
    std::string cache_scope;
    bool stale_snapshot = false;
    bool dirty_worktree = false;
};

struct PrismOverlap {
    std::uint64_t union_files = 0;             // files touched by any task
    std::uint64_t shared_files_all_tasks = 0;  // files touched by every task
    double average_pairwise_jaccard = 0.0;
};

// The member "task_summaries": an array of summaries, members in declared
// order.
void write_task_summaries(json::Writer& writer, const std::vector<PrismTaskSummary>& summaries);

// The member "overlap".
void write_prism_overlap(json::Writer& writer, const PrismOverlap& overlap);

}  // namespace corv::analyzer::findings
