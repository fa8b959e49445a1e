// The prism score: several framings of one task, each with the context pack
// built for it, scored on five axes of 0 to 3 (how widely the framings
// spread, how central their files are, how many authorities speak, how much
// the framings drift apart, how much closure evidence exists), summed into a
// band with an action; and the report's JSON and Markdown. Pure: the packs
// are built by the caller, which hands over what the score reads of each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/writer.h"
#include "findings/prism/prism_members.h"

namespace corv::analyzer::findings {

inline constexpr std::string_view kPrismSchemaVersion = "corvane.prism.v1.1";

// What the score reads of one task's context pack.
struct PrismPackFacts {
    // The paths the pack touches (structural files, dispatch sources and
    // handlers, env-contract users, framework hints), in any order.
    std::vector<std::string> touched_files{};
    std::uint64_t runtime_signal_count = 0;  // entries of the seven runtime lists
    std::uint64_t memory_entry_count = 0;
    std::uint64_t low_lexical_memory_count = 0;
    std::vector<std::string> authority_labels{};  // labels with entries, in authority order
    std::vector<std::string> verification_gates{};
    std::vector<std::string> likely_tests{};
    std::string cache_scope = "unknown";
    bool stale_snapshot = false;
    bool dirty_worktree = false;
};

struct PrismAxis {
    std::string axis{};
    std::uint8_t score = 0;  // 0..3
    std::vector<std::string> evidence{};
    bool operator==(const PrismAxis&) const = default;
};

struct PrismReport {
    std::string project_root{};
    std::vector<std::string> tasks{};
    std::uint8_t total_score = 0;  // 0..15
    std::string band{};
    std::vector<PrismAxis> axes{};  // spread, runtime_centrality, authority_diversity, drift_risk, closure_evidence
    std::vector<PrismTaskSummary> task_summaries{};
    PrismOverlap overlap{};
    std::string recommendation{};
    std::string band_action{};  // "abort", "memo", "pass" or "doctrine"
};

struct PrismBand {
    unsigned up_to;  // the highest total of the band
    std::string_view band{};
    std::string_view action{};
    std::string_view recommendation{};
};

// The band of a total from 0 to 15.
const PrismBand& prism_band(unsigned total);

// `facts` holds one entry per task, in task order; `limit` (at least 1)
// bounds the listed top files, gates and tests.
PrismReport score_prism(std::string project_root, const std::vector<std::string>& tasks,
                        const std::vector<PrismPackFacts>& facts, std::uint64_t limit);

// "test", "docs", "product_surface" or "code", by the lower-cased path.
std::string_view prism_surface_kind(std::string_view path);

// JSON in the schema's member order (pretty for people, compact for a
// protocol), no line break after it.
std::string render_prism_report_json(const PrismReport& report, json::Style style);

std::string render_prism_score_markdown(const PrismReport& report);

}  // namespace corv::analyzer::findings
