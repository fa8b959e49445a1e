/*
 * Turns one root's scan result into its document, a console summary or a JSON line, and on request
 * a report section. build_analysis_json first moves the scan result into the document and indexes
 * its records by path; steps running side by side then fill the rest, each storing into members of
 * its own. The steps only the document needs run on a separate thread and are joined just before
 * output, so the report can be handed over earlier. All steps read the same records, which
 * therefore must neither move nor change while they run.
 */
#include "artifacts/analysis_document/analysis_builder.h"

#include <algorithm>
#include <functional>
#include <future>
#include <unordered_set>
#include <utility>

#include "artifacts/analysis_document/analysis_summary.h"
#include "artifacts/analysis_document/generation_stamp.h"
#include "artifacts/analysis_document/report_data.h"
#include "artifacts/graph_data.h"
#include "findings/crowds/detect_crowds.h"
#include "findings/cycles/cycle_classification.h"
#include "lang/import_edge.h"
#include "support/side_by_side.h"

namespace corv::analyzer {
namespace {

// The record of each path and the number of re-exporting paths.
void index_records(AnalysisDocument& document) {
    // The index keeps pointers to the elements of this vector, so it must not grow or be reordered
    // afterwards.
    const std::vector<snapshot::FileAnalysis>& files = document.files();
    document.records.reserve(files.size());
    std::unordered_set<std::string_view> reexporting;
    for (const snapshot::FileAnalysis& file : files) {
        // For a path that occurs twice the later record replaces the earlier one. The set below
        // counts such a path once, and counts it if either record has re-exports.
        document.records[file.path] = &file;
        if (!file.reexports.empty()) reexporting.insert(file.path);
    }
    document.reexport_file_count = reexporting.size();
}

// The records by path and each one's number in that order.
void order_records(AnalysisDocument& document) {
    const std::vector<snapshot::FileAnalysis>& files = document.files();
    document.by_path.reserve(files.size());
    for (const snapshot::FileAnalysis& file : files) document.by_path.push_back(&file);
    // Pointers are sorted and the records stay where they are, because the index made by
    // index_records points at them. The stable sort keeps records with equal paths in scan order.
    std::stable_sort(document.by_path.begin(), document.by_path.end(),
                     [](const snapshot::FileAnalysis* a, const snapshot::FileAnalysis* b) { return a->path < b->path; });
    document.file_ids.reserve(files.size());
    // Numbers start at 1, which leaves 0 free to mean an unknown path in the written document. A
    // repeated path keeps its last number: sorted paths a, a, b give a the number 2 and b the
    // number 3.
    for (std::size_t k = 0; k < document.by_path.size(); ++k) document.file_ids[document.by_path[k]->path] = k + 1;
}

// One entry per site, repeats included: a file with three call sites appears three times.
std::vector<std::string> site_files(const snapshot::CommandSiteMap& map) {
    std::vector<std::string> files;
    for (const auto& [name, sites] : map) {
        for (const snapshot::CommandSite& site : sites) files.push_back(site.path);
    }
    return files;
}

// Gives no graph unless both the graph and the HTML report are asked for. The edges are those
// recorded by the scan, not the ones derived from the records, and the precomputed edge ends are
// passed by address, or as null when there are none.
std::optional<reports::GraphData> graph_data(const std::vector<snapshot::FileAnalysis>& files,
                                             const RootScanResult& root, const AnalysisOptions& options,
                                             const AnalysisInputs& inputs) {
    if (!options.graph || !options.html_report) return std::nullopt;
    return build_graph_data(files, root.edges, root.line_counts, site_files(inputs.frontend_commands),
                            site_files(inputs.backend_commands), options.max_nodes.value_or(kDefaultGraphMaxNodes),
                            options.max_edges.value_or(kDefaultGraphMaxEdges),
                            inputs.only_root_edge_ends ? &inputs.only_root_edge_ends->get() : nullptr);
}

}  // namespace

std::vector<snapshot::GraphEdge> derive_import_edges(const std::vector<snapshot::FileAnalysis>& files) {
    std::vector<snapshot::GraphEdge> edges;
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::ImportEntry& entry : file.imports) {
            if (std::optional<snapshot::GraphEdge> edge = import_edge(file, entry)) edges.push_back(std::move(*edge));
        }
        for (const snapshot::ReexportEntry& entry : file.reexports) {
            if (std::optional<snapshot::GraphEdge> edge = reexport_edge(file, entry)) edges.push_back(std::move(*edge));
        }
    }
    return edges;
}

AnalysisJsonResult build_analysis_json(std::size_t root_index, RootScanResult root, const AnalysisOptions& options,
                                       const AnalysisInputs& inputs,
                                       const std::vector<snapshot::FileAnalysis>* shared_files,
                                       const std::function<void(reports::ReportSection)>& take_report) {
    // The scan has already given constant-named events their values.
    AnalysisDocument document{.root = std::move(root),
                              .shared_files = shared_files,
                              .inputs = &inputs,
                              .agent_payload = options.ai_payload,
                              .top_items = options.top_items,
                              .top_dead_symbols = options.top_dead_symbols,
                              .no_duplicates = options.no_duplicates,
                              .no_dynamic_imports = options.no_dynamic_imports};
    // `root` has been moved from by now, so everything below reads the scan result through the
    // document.
    const RootScanResult& scanned = document.root;
    const std::vector<snapshot::FileAnalysis>& files = document.files();

    // Edges are derived only when the scan recorded none. The result has its own named variable
    // because `edges` is a reference: it binds to one vector or the other without copying, and
    // both have to live until the steps are done.
    const std::vector<snapshot::GraphEdge> derived =
        scanned.edges.empty() ? derive_import_edges(files) : std::vector<snapshot::GraphEdge>{};
    const std::vector<snapshot::GraphEdge>& edges = scanned.edges.empty() ? derived : scanned.edges;

    // The views read the root's records and each fills its own member; the
    // report's own parts are found beside them. The views only the document
    // reads run on beside the making of the report section, which is handed
    // on as soon as it is made.
    const bool report_wanted = options.html_report || options.report_data;
    ReportStageValues report_values;
    // Has to finish before any step starts, since the grouping of exports looks up
    // `document.records` on another thread.
    index_records(document);
    const std::vector<std::function<void()>> document_only_views = {
        [&] { order_records(document); },
        [&] {
            document.groups = group_exports_by_name(files, document.records, scanned.ranked_duplicates);
            document.suspicious_barrels = find_suspicious_barrels(scanned.barrels, document.groups);
        },
        [&] { document.chains = build_chain_items(scanned.reexport_cascades); },
    };
    // If something below throws, the destructor of this future waits for the thread. As the future
    // is declared after the document, the report values and the step list, it is destroyed first,
    // and the thread never sees them gone.
    std::future<void> document_only_found =
        std::async(std::launch::async, [&] { side_by_side::run_steps(document_only_views); });
    std::vector<std::function<void()>> views = {
        [&] { report_values.graph = graph_data(files, scanned, options, inputs); },
        [&] {
            // Cycles found ahead are taken only if the scan recorded edges; with derived edges
            // they are searched for here. Classification reads the cycles just stored, so both
            // belong in one step and in this order.
            report_values.cycles = inputs.only_root_cycles && !scanned.edges.empty() ? inputs.only_root_cycles->get()
                                                                                     : findings::find_import_cycles(edges);
            findings::ClassifiedCycles classified = findings::classify_cycles(report_values.cycles, edges);
            report_values.strict_cycle_counts = classified.counts;
            report_values.strict_cycle_records = std::move(classified.strict);
        },
        [&] {
            // Crowds found ahead need all three: the result itself, records shared by the whole
            // run, and recorded edges. If one is missing, they are detected here from this root's
            // files.
            const bool found_ahead = inputs.only_root_crowds && shared_files && !scanned.edges.empty();
            report_values.crowds =
                found_ahead ? inputs.only_root_crowds->get() : findings::detect_crowds(files, &edges);
        },
        [&] {
            // The gap names are gathered first because every command entry is built against all
            // three gap lists.
            const GapNameSets gaps =
                gap_name_sets(inputs.missing_handlers, inputs.unregistered_handlers, inputs.unused_handlers);
            document.commands = build_command_entries(inputs.frontend_commands, inputs.backend_commands, gaps);
        },
        [&] {
            // Leaves `document.dead` as it was initialised, so the document lists no dead symbols.
            if (options.skip_dead_symbols) return;
            // Both sources of usage go through the same filter and limit. The temporary usage
            // built from the files lives until the end of the full expression, long enough for the
            // reference taken here.
            const auto group = [&](const findings::DeadExportUsage& usage) {
                return group_dead_symbols(usage, options.dead_filter, options.roots, options.open_server_base,
                                          options.top_dead_symbols);
            };
            document.dead = inputs.run_dead_usage && shared_files ? group(inputs.run_dead_usage->get())
                                                                  : group(findings::DeadExportUsage(files));
        },
    };
    if (report_wanted) {
        // These steps fill `report_values.parts`, so the report values may be moved on only after
        // run_steps has returned. The loop keeps the returned vector alive while its steps are
        // moved out of it.
        for (std::function<void()>& step :
             report_record_part_steps(report_values.parts, files, scanned, inputs, options, shared_files != nullptr)) {
            views.push_back(std::move(step));
        }
    }
    side_by_side::run_steps(views);
    // Set before the report section is made from the document and before any output is rendered.
    // The thread still running does not touch this member.
    document.generated_at = rfc3339_stamp(std::chrono::system_clock::now());

    std::optional<reports::ReportSection> report;
    if (report_wanted) {
        report = build_report_section(document, options, std::move(report_values));
        // A moved-from optional still counts as holding a value. The exchange leaves `report`
        // truly empty, so the result carries no section once the callback has received it.
        if (take_report) take_report(std::move(*std::exchange(report, std::nullopt)));
    }
    // From here on the sorted records, their numbers, the export groups, the suspicious barrels
    // and the chains are complete; rendering or moving the document earlier would race with the
    // thread. An exception thrown in one of those steps and passed on by run_steps surfaces here.
    document_only_found.get();

    AnalysisJsonResult result;
    switch (options.output_mode) {
        case output::OutputFormat::Human:
            result.output = render_analysis_summary(root_index, document, options.analyze_limit);
            break;
        case output::OutputFormat::Jsonl:
            result.output = analysis_document_text(document, json::Style::compact) + "\n";
            break;
        case output::OutputFormat::Json: break;
    }
    result.report = std::move(report);
    // Moved and not copied: moving a vector leaves its elements in place, so the document's
    // pointers into its own records stay valid. It comes last because `scanned` and `files` refer
    // into the document.
    if (options.output_mode == output::OutputFormat::Json) result.documents.push_back(std::move(document));
    return result;
}

}  // namespace corv::analyzer
