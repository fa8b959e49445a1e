/*
 * Builds the summary document from its sections in a fixed order, all under one path scope, and
 * words the warnings for chains that were cut. The event section has to run before the command
 * section, because it fills the emits by file from which the command section lists what each
 * handler's file emits.
 */
#include "findings/pipelines/event_pipelines.h"

#include <fmt/format.h>

#include "findings/duplicate_exports/command_maps.h"
#include "findings/pipelines/pipeline_parts.h"

namespace corv::analyzer::findings {

PipelineSummary analyze_event_pipelines(const std::vector<snapshot::FileAnalysis>& files,
                                        const std::optional<glob::GlobSet>& include,
                                        const std::optional<glob::GlobSet>& exclude,
                                        const snapshot::CommandSiteMap& frontend_calls,
                                        const snapshot::CommandSiteMap& backend_handlers,
                                        const snapshot::PayloadSiteMap& call_payloads,
                                        const snapshot::PayloadSiteMap& handler_payloads) {
    // Holds references to the two optionals, not copies, so it must not be kept beyond this call.
    const pipeline_parts::PathScope scope{include, exclude};
    pipeline_parts::EmitsByFile emits_by_file;
    nlohmann::json risks = nlohmann::json::array();
    PipelineSummary summary;
    summary.document["events"] = pipeline_parts::event_section(files, scope, emits_by_file, risks);
    pipeline_parts::append_ordering_risks(files, scope, risks);
    // Moved out only once both writers are done: the name mismatches come first, then the ordering
    // risks.
    summary.document["risks"] = std::move(risks);
    // The registered forms are gathered from all the files given, not only those in scope, so a
    // registration in an excluded file still answers a call.
    summary.document["commands"] = pipeline_parts::command_section(
        frontend_calls, backend_handlers, call_payloads, handler_payloads, scope, emits_by_file,
        snapshot::registered_handler_forms(files), summary.cut_chains);
    return summary;
}

std::string cut_chain_warnings(const std::vector<CutHandlerEmits>& cut_chains) {
    std::string text;
    for (const CutHandlerEmits& cut : cut_chains) {
        text += fmt::format("[corv][warn] pipeline summary: handler emits of '{}' cut to {} of {}\n", cut.command,
                            handler_emit_limit, cut.total);
    }
    return text;
}

// Without include or exclude globs each path is in scope.
PipelineSummary analyze_file_pipelines(const std::vector<snapshot::FileAnalysis>& files) {
    const CommandMaps maps = collect_command_maps(files);
    return analyze_event_pipelines(files, std::nullopt, std::nullopt, maps.frontend_commands, maps.backend_commands,
                                   maps.frontend_payloads, maps.backend_payloads);
}

}  // namespace corv::analyzer::findings
