// Seven kinds of finding as one SARIF 2.1.0 log: duplicate exports, missing
// and unused command handlers, dead exports, import cycles, ghost events and
// orphan listeners. Object members come out in byte order of their names.
// Every uri is a relative URI reference (each byte other than an unreserved
// character or "/" percent-encoded) and every startLine is at least 1, so
// the log passes the SARIF schema and code-scanning uploads.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error/result.h"
#include "findings/command_gaps/command_gap.h"
#include "findings/cycles/cycles.h"
#include "findings/dead_exports/dead_export.h"
#include "findings/findings_payload/findings_report.h"
#include "findings/path_index/edge_end_numbers.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

inline constexpr std::string_view kSarifSchema = "https://json.schemastore.org/sarif-2.1.0.json";
inline constexpr std::string_view kSarifInformationUri = "https://corvane.invalid/";

struct SarifInputs {
    std::span<const DuplicateFinding> duplicates;
    std::span<const CommandGap> missing_handlers;
    std::span<const CommandGap> unused_handlers;
    std::span<const DeadExport> dead_exports;
    std::span<const Cycle> cycles;
    const nlohmann::json* pipeline_summary = nullptr;  // {"events": {"ghostEmits": [...], "orphanListeners": [...]}}
    const snapshot::Snapshot* snapshot = nullptr;      // only its edges are read
    // The numbering of the snapshot's edge ends when the caller has made it;
    // made here otherwise.
    const EdgeEndNumbers* snapshot_edge_ends = nullptr;
};

nlohmann::json render_sarif(const SarifInputs& inputs);

// Pretty text (two-space indentation) followed by a line feed.
std::string sarif_to_text(const SarifInputs& inputs);

// The text of the artifacts' report.sarif: pretty, without the final line
// feed; a log that holds text that is not UTF-8 is refused.
Result<std::string> sarif_artifact_text(const SarifInputs& inputs);

// "a b#%" -> "a%20b%23%25": unreserved characters and "/" stay.
std::string sarif_uri(std::string_view path);

// "certain" -> "CERTAIN", "high" -> "HIGH", anything else -> "SMELL".
std::string_view sarif_confidence_level(std::string_view confidence);

}  // namespace corv::analyzer::findings
