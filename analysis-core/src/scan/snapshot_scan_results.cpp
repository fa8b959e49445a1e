#include "scan/snapshot_scan_results.h"

#include <iterator>
#include <string>
#include <utility>

#include "scan/duplicate_ranking.h"

namespace corv::analyzer {

namespace {

bool under_root(std::string_view path, std::string_view root) { return root == "." || path.starts_with(root); }

void collect_commands(const snapshot::FileAnalysis& file, ScanResults& results) {
    for (const snapshot::CommandRef& call : file.command_calls) {
        const std::string key = command_key(call.name);
        results.frontend_commands[key].push_back({file.path, call.line, call.name});
        if (call.payload) results.frontend_payloads[key].push_back({file.path, call.line, call.payload});
    }
    for (const snapshot::CommandRef& handler : file.command_handlers) {
        const std::string key = command_key(handler.exposed_name.value_or(handler.name));
        results.backend_commands[key].push_back({file.path, handler.line, handler.name});
        if (handler.payload) results.backend_payloads[key].push_back({file.path, handler.line, handler.payload});
    }
}

RootScanResult root_context(const snapshot::Snapshot& snapshot, const std::string& root) {
    const bool single = snapshot.metadata.roots.size() == 1;
    RootScanResult context;
    context.root = root;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (!single && !under_root(file.path, root)) continue;
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            if (symbol.kind != "reexport") context.export_index[symbol.name].push_back(file.path);
        }
        context.line_counts[file.path] = file.loc;
        if (!file.dynamic_imports.empty()) context.dynamic_imports.emplace_back(file.path, file.dynamic_imports);
        context.languages.insert(file.language);
        for (const snapshot::ReexportEntry& reexport : file.reexports) {
            if (!reexport.source.empty()) context.reexport_cascades.emplace_back(file.path, reexport.source);
        }
        context.files.push_back(file);
    }
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        if (single || under_root(edge.from, root)) context.edges.push_back(edge);
    }
    for (const snapshot::BarrelFile& barrel : snapshot.barrels) {
        if (under_root(barrel.path, root)) context.barrels.push_back(barrel);
    }
    context.ranked_duplicates = rank_duplicates(context.export_index, context.files);
    return context;
}

}  // namespace

ScanResults analyze_duplicate_exports(snapshot::Snapshot snapshot) {
    ScanResults results;
    for (const snapshot::FileAnalysis& file : snapshot.files) collect_commands(file, results);
    for (const std::string& root : snapshot.metadata.roots) results.contexts.push_back(root_context(snapshot, root));
    if (const auto& resolver = snapshot.metadata.resolver_config) {
        results.py_roots = resolver->py_roots;
        results.ts_resolver = TsResolverSettings{resolver->ts_base_url, resolver->ts_paths};
    }
    return results;
}

ArtifactScan artifact_scan_from_snapshot(snapshot::Snapshot snapshot) {
    ScanResults results = analyze_duplicate_exports(std::move(snapshot));
    ArtifactScan scan;
    for (RootScanResult& root : results.contexts) {
        scan.root_file_counts.push_back(root.files.size());
        std::move(root.files.begin(), root.files.end(), std::back_inserter(scan.files));
        root.files.clear();
    }
    scan.root_results = std::move(results.contexts);
    scan.frontend_calls = std::move(results.frontend_commands);
    scan.backend_handlers = std::move(results.backend_commands);
    scan.call_payloads = std::move(results.frontend_payloads);
    scan.handler_payloads = std::move(results.backend_payloads);
    return scan;
}

}  // namespace corv::analyzer
