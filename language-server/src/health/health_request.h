// `corvane/health`: a score from 0 to 100 with its traffic light, the
// counts of cycles, dead exports, twin groups and import hotspots, the
// snapshot's staleness and age, optionally the top risks, and the commands
// to run next. Everything is computed from the loaded snapshot on each
// request (dead exports in the ordinary mode, unlike the diagnostics); the
// score weighs the findings payload's counts of that snapshot, so it is the
// score findings.json gives.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "findings/health/health_score.h"
#include "findings/health/structural_summary.h"
#include "language-server/src/backend/gateway.h"
#include "language-server/src/findings_summary/findings_summary.h"
#include "snapshot/snapshot.h"

namespace corv::lsp::health {

// What the verdict is made of.
struct HealthFacts {
    findings_summary::FindingsSummary summary;
    // What the score weighs: the findings payload's counts of the snapshot,
    // which differ from the summary's (no semantic suppression, every twin
    // group) where the payload's finders do.
    analyzer::findings::HealthCounts score_counts;
    // Targets of more than nine edges with their edge counts, most first,
    // then by path.
    std::vector<analyzer::findings::CountedName> hotspots;
    bool stale = false;
    std::uint64_t age_seconds = 0;
};

HealthFacts gather_health_facts(const snapshot::Snapshot& snapshot, const std::filesystem::path& root,
                                std::chrono::system_clock::time_point now);

// Whole seconds from `generated_at` to `now`; 0 when it does not
// parse or lies in the future.
std::uint64_t snapshot_age_seconds(std::string_view generated_at, std::chrono::system_clock::time_point now);

// "green" from 80, "yellow" from 50, else "red".
std::string_view health_status(std::uint8_t score);

// The next commands, in their fixed order, each when its condition holds.
nlohmann::json recommended_actions(const HealthFacts& facts, std::uint8_t score);

// The result object (members sorted by name on the wire).
nlohmann::json health_result(const HealthFacts& facts, bool include_top_risks);

void plug_health(backend::Gateway& gateway);

}  // namespace corv::lsp::health
