// The analysis document of one root, prepared and ready to write: the
// root's scan result (owned; its files owned too, or those of the run when
// they all are the root's), the lookups over its files and the views that
// the builder computed. It is written straight from these records through
// the streaming writer, so a caller can place it at any depth of a larger
// document; every object's keys come out in byte order. Either the full
// analysis document or the short agent payload.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "artifacts/analysis_document/analysis_inputs.h"
#include "artifacts/analysis_document/command_entries.h"
#include "artifacts/analysis_document/document_views.h"
#include "artifacts/analysis_document/export_groups.h"
#include "artifacts/analysis_document/root_scan_result.h"
#include "common/json/writer.h"

namespace corv::analyzer {

struct AnalysisDocument {
    RootScanResult root{};
    // The root's files when they are not in `root`: a run's records, all of
    // them this root's, that outlive the document.
    const std::vector<snapshot::FileAnalysis>* shared_files = nullptr;
    const AnalysisInputs* inputs = nullptr;  // outlives the document
    bool agent_payload = false;
    std::uint64_t top_items = kDefaultTopItems;
    std::uint64_t top_dead_symbols = kDefaultTopDeadSymbols;
    bool no_duplicates = false;
    bool no_dynamic_imports = false;

    RecordMap records{};                                 // path -> its (last) record
    std::vector<const snapshot::FileAnalysis*> by_path{};  // one per record, sorted by path
    FileIdMap file_ids{};                                  // from 1, in sorted order
    std::uint64_t reexport_file_count = 0;
    ExportGroups groups{};
    std::vector<std::pair<std::string, std::string>> chains{};
    std::vector<SuspiciousBarrel> suspicious_barrels{};
    DeadSymbols dead{};
    std::vector<CommandEntry> commands{};
    std::string generated_at{};  // empty when the clock cannot be written

    const std::vector<snapshot::FileAnalysis>& files() const { return shared_files ? *shared_files : root.files; }
};

// Values of the pipeline summary, by member path; empty when a member is
// missing or not of the expected type.
const nlohmann::json* pipeline_array(const nlohmann::json& pipeline, std::string_view outer, std::string_view inner);

void write_analysis_document(json::Writer& writer, const AnalysisDocument& document);

// The whole document as text; compact for JSON lines.
std::string analysis_document_text(const AnalysisDocument& document, json::Style style);

}  // namespace corv::analyzer
