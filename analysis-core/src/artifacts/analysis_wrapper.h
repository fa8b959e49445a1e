// analysis.json: the per-root analysis documents of a run wrapped in one
// object with what belongs to the whole run (schema, time, git facts,
// totals, event pipelines, import cycles, Python race indicators, entrypoint
// drift). Members come out in byte order of their keys at every depth; the
// per-root documents are streamed into place by the caller, root by root, so
// the whole document never exists as one value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "common/error/result.h"
#include "common/json/writer.h"
#include "findings/cycles/cycles.h"
#include "snapshot/file_analysis.h"
#include "snapshot/git_facts.h"

namespace corv::analyzer {

// Writes the document of root `index` as one value at the writer's position.
using RootDocumentWriter = std::function<Result<void>(json::Writer& out, std::size_t index)>;

struct AnalysisWrapper {
    std::string_view schema_name;
    std::string_view schema_version;
    const snapshot::GitInfo& git;
    std::uint64_t file_count = 0;
    std::uint64_t line_total = 0;
    std::span<const std::string> languages{};  // sorted, each once
    std::size_t root_count = 0;
    RootDocumentWriter write_root_document;
    const nlohmann::json& pipeline_summary;
    std::span<const findings::Cycle> strict_cycles{};
    std::span<const snapshot::FileAnalysis> files{};  // their race indicators
    const nlohmann::json& entrypoint_drift;         // the drift's object of four lists
};

// Receives the document piece by piece, in order; a failed piece ends it.
using AnalysisPieceSink = std::function<Result<void>(std::string_view piece)>;

// The whole document, pretty, without a final line feed, stamped with the
// current time, handed to `sink` in pieces of about a megabyte as it is
// written; the first failure of a root document or of the sink is returned.
Result<void> write_analysis_wrapper(const AnalysisWrapper& wrapper, const AnalysisPieceSink& sink);

// The same document as one text.
Result<std::string> analysis_wrapper_json(const AnalysisWrapper& wrapper);

}  // namespace corv::analyzer
