/*
 * Streams the run's document through one writer whose text is passed to the sink in pieces. Sink
 * failures do not come back through the writer calls but land in a shared optional, which is
 * checked after each root document and once more at the end. The version that returns a string is
 * the same path with a sink that appends.
 */
#include "artifacts/analysis_wrapper.h"

#include <chrono>
#include <optional>
#include <utility>

#include "artifacts/companion_files.h"
#include "common/json/piece_sink.h"
#include "common/json/value_writer.h"
#include "snapshot/new_snapshot.h"

namespace corv::analyzer {

namespace {

// An absent value is written as null, so the key is present either way.
void write_optional_text(json::Writer& out, std::string_view key, const std::optional<std::string>& text) {
    out.key(key);
    if (text) out.string(*text);
    else out.null();
}

void write_git(json::Writer& out, const snapshot::GitInfo& git) {
    out.begin_object();
    write_optional_text(out, "branch", git.branch);
    write_optional_text(out, "commit", git.commit);
    write_optional_text(out, "repo", git.owner_repo);
    write_optional_text(out, "scanId", git.scan_id);
    out.end_object();
}

}  // namespace

Result<void> write_analysis_wrapper(const AnalysisWrapper& wrapper, const AnalysisPieceSink& sink) {
    // Declared before the spill and the writer, which go on using it until the last piece is sent.
    std::optional<Error> sink_failure;
    const json::Spill send = json::spill_to(sink, sink_failure);
    std::string text;
    json::Writer out(text, json::Style::pretty, send);
    out.begin_object();
    out.key("analysis");
    out.begin_array();
    // No roots gives an empty array.
    for (std::size_t index = 0; index < wrapper.root_count; ++index) {
        if (Result<void> written = wrapper.write_root_document(out, index); !written) return written.take_error();
        // Stops before another root is rendered for a sink that has already failed.
        if (sink_failure) return std::move(*sink_failure);
    }
    out.end_array();
    // Pieces leave in the order of these calls, so a new member has to be placed by hand where its
    // key sorts.
    out.key("circularImports");
    write_cycles(out, wrapper.strict_cycles);
    out.key("entrypointDrift");
    json::write_value(out, wrapper.entrypoint_drift);
    out.key("generatedAt");
    out.string(snapshot::format_generated_at(std::chrono::system_clock::now()));
    out.key("git");
    write_git(out, wrapper.git);
    out.key("pipelineSummary");
    json::write_value(out, wrapper.pipeline_summary);
    out.key("pyRaceIndicators");
    write_py_race_items(out, wrapper.files);
    out.key("schema");
    out.begin_object();
    out.key("name");
    out.string(wrapper.schema_name);
    out.key("version");
    out.string(wrapper.schema_version);
    out.end_object();
    out.key("stats");
    out.begin_object();
    out.key("files");
    out.u64(wrapper.file_count);
    out.key("languages");
    out.begin_array();
    for (const std::string& language : wrapper.languages) out.string(language);
    out.end_array();
    out.key("loc");
    out.u64(wrapper.line_total);
    out.end_object();
    out.end_object();
    // Hands over the rest that has not been spilled yet; without it the end of the document would
    // be missing.
    send(text);
    if (sink_failure) return std::move(*sink_failure);
    return success();
}

Result<std::string> analysis_wrapper_json(const AnalysisWrapper& wrapper) {
    std::string text;
    Result<void> written = write_analysis_wrapper(wrapper, [&](std::string_view piece) -> Result<void> {
        // This sink cannot report a failure, so an error here comes from a root document.
        text += piece;
        return success();
    });
    if (!written) return written.take_error();
    return text;
}

}  // namespace corv::analyzer
