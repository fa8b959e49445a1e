// Seven kinds of finding as one SARIF 2.1.0 log: duplicate exports, missing
// and unused command handlers, dead exports, import cycles, ghost events and
// orphan listeners. Object members come out in byte order of their names.
// Every uri is a relative URI reference (each byte other than an unreserved
// character or "/" percent-encoded) and every startLine is at least 1, so
// the log passes the SARIF schema and code-scanning uploads.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error/result.h"
#include "common/json/piece_sink.h"
#include "common/json/writer.h"
#include "findings/command_gaps/command_gap.h"
#include "findings/cycles/cycle_classification.h"
#include "findings/dead_exports/dead_export.h"
#include "findings/findings_payload/findings_report.h"
#include "findings/path_index/edge_end_numbers.h"
#include "lints/lint_finding.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

inline constexpr std::string_view kSarifSchema = "https://json.schemastore.org/sarif-2.1.0.json";
inline constexpr std::string_view kSarifInformationUri = "https://corvane.invalid/";

struct SarifInputs {
    std::span<const DuplicateFinding> duplicates = {};
    std::span<const CommandGap> missing_handlers = {};
    std::span<const CommandGap> unused_handlers = {};
    std::span<const DeadExport> dead_exports = {};
    std::span<const Cycle> cycles = {};
    const nlohmann::json* pipeline_summary = nullptr;  // {"events": {"ghostEmits": [...], "orphanListeners": [...]}}
    const snapshot::Snapshot* snapshot = nullptr;      // only its edges are read
    // The numbering of the snapshot's edge ends when the caller has made it;
    // made here otherwise.
    const EdgeEndNumbers* snapshot_edge_ends = nullptr;
    // The class of each cycle, in its order; a cycle without one is structural.
    std::span<const Compilability> cycle_classes = {};
    // The on-demand file lints (TypeScript, React, memory), after the events.
    std::span<const lint::LintFinding> lint_findings = {};
};

nlohmann::json render_sarif(const SarifInputs& inputs);

// Pretty text (two-space indentation) followed by a line feed.
std::string sarif_to_text(const SarifInputs& inputs);

// The text of the artifacts' report.sarif, pretty and without the final line
// feed, written as its inputs come: the results of the first kinds are known
// long before the cycles. Each part of the results is written when it is
// given, in the log's order (the duplicates and command gaps, the dead
// exports, then the cycles and events), and the text goes to `sink` a piece
// at a time. A log that holds text that is not UTF-8 is refused: the part
// that holds it stops the writing, and `finish` returns the refusal. The
// inputs given must live until `finish`. Of each kind of finding given it
// lists the first entries (findings/listed_entries.h); a kind that was cut
// has its number of findings under the run's properties, in "resultTotals"
// by rule id.
class SarifArtifactWriter {
public:
    struct KindTotal {
        std::string_view rule;
        std::size_t total = 0;
    };

    explicit SarifArtifactWriter(corv::json::PieceSink sink);
    SarifArtifactWriter(const SarifArtifactWriter&) = delete;
    SarifArtifactWriter& operator=(const SarifArtifactWriter&) = delete;

    // Each is given once, in this order; a part left out has no results.
    void add_duplicates_and_gaps(std::span<const DuplicateFinding> duplicates,
                                 std::span<const CommandGap> missing_handlers,
                                 std::span<const CommandGap> unused_handlers);
    // `snapshot` and `snapshot_edge_ends` as in SarifInputs.
    void add_dead_exports(std::span<const DeadExport> dead_exports, const snapshot::Snapshot* snapshot,
                          const EdgeEndNumbers* snapshot_edge_ends);
    // Writes the last results and closes the log.
    Result<void> finish(std::span<const Cycle> cycles, std::span<const Compilability> cycle_classes,
                        const nlohmann::json* pipeline_summary);

private:
    void add(const SarifInputs& part);
    template <class T>
    std::span<const T> listed(std::string_view rule, std::span<const T> all);

    corv::json::PieceSink sink_;
    std::optional<Error> refusal_;  // of the first part that holds text that is not UTF-8
    std::optional<Error> failure_;  // of the sink
    std::vector<KindTotal> totals_;
    std::string text_;
    corv::json::Writer out_;
};

// "a b#%" -> "a%20b%23%25": unreserved characters and "/" stay.
std::string sarif_uri(std::string_view path);

// "certain" -> "CERTAIN", "high" -> "HIGH", anything else -> "SMELL".
std::string_view sarif_confidence_level(std::string_view confidence);

}  // namespace corv::analyzer::findings
