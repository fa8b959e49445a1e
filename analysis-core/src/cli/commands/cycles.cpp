#include "cli/commands/cycles.h"

#include <filesystem>
#include <fmt/format.h>

#include "cli/commands/snapshot_frame.h"
#include "common/memory/leave_to_exit.h"
#include "findings/cycles/cycle_report.h"
#include "findings/cycles/cycles_printer.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace fs = std::filesystem;
using analyzer::findings::CycleClassification;
using analyzer::findings::Compilability;

namespace {

constexpr std::size_t kLazyEdgeSample = 5;

std::vector<fs::path> roots_of(const std::vector<std::string>& given) {
    if (given.empty()) return {fs::path(".")};
    return std::vector<fs::path>(given.begin(), given.end());
}

std::string render_with_layout(const std::vector<CycleClassification>& records, bool legacy, bool json,
                               bool explain = false) {
    return legacy ? analyzer::findings::render_cycle_chains(records, json, explain)
                  : analyzer::findings::render_cycles_report(records, json, explain);
}

// `--path`: the search runs on the imports between files whose paths
// contain the text, the way `dead --path` filters.
void keep_edges_within(std::vector<snapshot::GraphEdge>& edges, const std::optional<std::string>& text) {
    if (!text) return;
    std::erase_if(edges, [&](const snapshot::GraphEdge& edge) {
        return edge.from.find(*text) == std::string::npos || edge.to.find(*text) == std::string::npos;
    });
}

}  // namespace

CyclesSelection select_reported_cycles(std::vector<CycleClassification> strict, bool breaking_only) {
    CyclesSelection selection;
    const std::size_t total = strict.size();
    for (CycleClassification& record : strict) {
        if (!breaking_only || record.compilability == Compilability::Breaking) {
            selection.kept.push_back(std::move(record));
        }
    }
    for (const CycleClassification& record : selection.kept) {
        ++selection.counts[static_cast<std::size_t>(record.compilability)];
    }
    const std::size_t breaking = selection.counts[0];
    selection.summary = breaking_only
                            ? fmt::format("Found {} high-risk cycle(s) (filtered from {} total)", breaking, total)
                            : fmt::format("Found {} cycle(s) ({} breaking, {} structural, {} diamond)",
                                          selection.kept.size(), breaking, selection.counts[1], selection.counts[2]);
    selection.status = breaking_only && breaking > 0 ? 1 : 0;
    return selection;
}

std::string render_lazy_cycles_section(const std::vector<CycleClassification>& lazy,
                                       const std::vector<snapshot::GraphEdge>& edges, bool legacy) {
    std::string out =
        "\nLazy circular imports (info):\n"
        "  Detected via imports inside functions/methods; usually safe but review if init order matters.\n";
    out += render_with_layout(lazy, legacy, false);
    out += "  Lazy edges (sample):\n";
    for (const snapshot::GraphEdge* edge : analyzer::findings::sample_lazy_edges(edges, kLazyEdgeSample)) {
        out += fmt::format("    {} -> {} [{}]\n", edge->from, edge->to, edge->label);
    }
    return out;
}

Exit run_cycles_command(const CyclesCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Detecting circular imports...");
    Result<snapshot::Snapshot> snapshot = load_snapshot_for_roots(roots_of(command.paths), flags, false);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    keep_edges_within(snapshot->edges, command.path);
    analyzer::findings::ClassifiedCycles cycles = analyzer::findings::find_classified_cycles(snapshot->edges);
    CyclesSelection selection = select_reported_cycles(std::move(cycles.strict), command.breaking_only);
    finish_handler_progress(progress, selection.summary);
    platform::write_stdout(render_with_layout(selection.kept, command.legacy, flags.json, command.explain));
    if (!flags.json) platform::write_stdout(analyzer::findings::render_capped_cycle_groups(cycles.capped));
    if (!flags.json && !command.breaking_only && !cycles.lazy.empty()) {
        platform::write_stdout(render_lazy_cycles_section(cycles.lazy, snapshot->edges, command.legacy));
    }
    memory::leave_to_exit(std::move(*snapshot));
    return Exit{selection.status};
}

}  // namespace corv::cli
