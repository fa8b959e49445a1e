/*
 * Finds and classifies the import cycles among the snapshot's edges, then prints strict cycles,
 * groups whose search was capped and lazy cycles, in that order. An optional path becomes a
 * predicate that narrows the search itself rather than the printed list. The selection step is
 * kept apart from all input and output: it turns classified cycles and their counts into the
 * listed records, the summary line and the exit status. The edges are shared by search,
 * classification and the lazy sample, so the snapshot is given up last.
 */
#include "cli/commands/cycles.h"

#include <filesystem>
#include <system_error>
#include <fmt/format.h>

#include "cli/commands/snapshot_frame.h"
#include "common/memory/leave_to_exit.h"
#include "common/paths/paths.h"
#include "findings/cycles/cycle_report.h"
#include "findings/cycles/cycles_printer.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace fs = std::filesystem;
using analyzer::findings::CycleClassification;
using analyzer::findings::Compilability;

namespace {

constexpr std::size_t kLazyEdgeSample = 5;

// Never returns an empty list, which lets the command take `front()` without a check.
std::vector<fs::path> roots_of(const std::vector<std::string>& given) {
    if (given.empty()) return {fs::path(".")};
    return std::vector<fs::path>(given.begin(), given.end());
}

// Renders without class counts, for the lazy section; the strict cycles go through the report that
// also takes `CycleClassCounts`.
std::string render_with_layout(const std::vector<CycleClassification>& records, bool legacy, bool json,
                               bool explain = false) {
    return legacy ? analyzer::findings::render_cycle_chains(records, json, explain)
                  : analyzer::findings::render_cycles_report(records, json, explain);
}

// `--path`: the cycles with a member under the path (a file or a folder),
// searched in every group that holds one. The snapshot names files from its
// root, so an absolute path is taken from there.
std::optional<analyzer::findings::CycleFocus> focus_of(const std::optional<std::string>& path, const fs::path& root) {
    // No path means no focus, which the caller passes on as a null pointer.
    if (!path) return std::nullopt;
    std::string given = paths::to_slash(*path);
    if (paths::is_absolute(given)) {
        // Both sides are made canonical so that symbolic links do not hide a common prefix: with
        // root /repo, the path /repo/src/a becomes src/a. If that fails or gives no relative path,
        // the text stays as given.
        std::error_code error;
        const fs::path within = fs::weakly_canonical(given, error).lexically_relative(fs::weakly_canonical(root, error));
        if (!error && !within.empty()) given = paths::from_native(within);
    }
    // Trailing slashes are dropped so that "src/" and "src" select the same members; the size
    // check keeps a lone "/" from becoming empty.
    std::string base = paths::normalize(paths::strip_leading_dot_slash(given));
    while (base.size() > 1 && base.ends_with('/')) base.pop_back();
    // The predicate owns its copy of `base`, since it outlives this function. A base of "." stands
    // for the root itself and accepts every member.
    return analyzer::findings::CycleFocus{[base = std::move(base)](std::string_view member) {
        return base == "." || paths::starts_with(member, base);
    }};
}

}  // namespace

// With 2 breaking, 3 structural, 1 diamond and a total of 6, `breaking_only` keeps the breaking
// records, reports counts 2/0/0, says "Found 2 high-risk cycle(s) (filtered from 6 total)" and
// gives status 1. Without it the summary names all three classes and the status is 0.
CyclesSelection select_reported_cycles(std::vector<CycleClassification> strict,
                                       const analyzer::findings::CycleClassCounts& counts, bool breaking_only) {
    CyclesSelection selection;
    for (CycleClassification& record : strict) {
        if (!breaking_only || record.compilability == Compilability::Breaking) {
            selection.kept.push_back(std::move(record));
        }
    }
    selection.counts = counts;
    // Only the copy in the selection is cleared; the summary below still reads the untouched
    // `counts` for its "filtered from" total.
    if (breaking_only) selection.counts.structural = selection.counts.diamond = 0;
    // Taken from the counts, not from `kept.size()`, because the listed records may be fewer than
    // the cycles found. The exit status therefore does not depend on how many are listed.
    const std::uint64_t breaking = counts.breaking;
    // A lower bound when some group holds more cycles than the search counts.
    const std::string total = fmt::format("{}{}", counts.total(), counts.search_capped ? "+" : "");
    selection.summary = breaking_only
                            ? fmt::format("Found {} high-risk cycle(s) (filtered from {} total)", breaking, total)
                            : fmt::format("Found {} cycle(s) ({} breaking, {} structural, {} diamond)", total,
                                          breaking, counts.structural, counts.diamond);
    // Breaking cycles fail the command only when they were asked for alone; a plain run that finds
    // them still returns 0.
    selection.status = breaking_only && breaking > 0 ? 1 : 0;
    return selection;
}

// Text only: JSON is off in the call below and `explain` stays at its default, so lazy cycles come
// without explanations.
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
    // An absolute path is related to the first root only, even when several are given.
    const std::optional<analyzer::findings::CycleFocus> focus = focus_of(command.path, roots_of(command.paths).front());
    // The numbering is built from these edges and used by both the search and the classification,
    // so all three have to be given the same, unchanged edge list.
    const analyzer::findings::EdgeEndNumbers numbered(snapshot->edges);
    analyzer::findings::ClassifiedCycles cycles = analyzer::findings::classify_cycles(
        analyzer::findings::find_import_cycles(snapshot->edges, numbered, focus ? &*focus : nullptr), snapshot->edges,
        numbered);
    // Only `strict` is moved out here; `counts`, `capped` and `lazy` are still read from `cycles`
    // afterwards.
    CyclesSelection selection = select_reported_cycles(std::move(cycles.strict), cycles.counts, command.breaking_only);
    finish_handler_progress(progress, selection.summary);
    platform::write_stdout(command.legacy ? analyzer::findings::render_cycle_chains(selection.kept, flags.json,
                                                                                     command.explain)
                                          : analyzer::findings::render_cycles_report(selection.kept, selection.counts,
                                                                                     flags.json, command.explain));
    // The extra sections are text, so under --json they are left out and stdout carries the one
    // document.
    if (!flags.json) platform::write_stdout(analyzer::findings::render_capped_cycle_groups(cycles.capped));
    if (!flags.json && !command.breaking_only && !cycles.lazy.empty()) {
        platform::write_stdout(render_lazy_cycles_section(cycles.lazy, snapshot->edges, command.legacy));
    }
    // Comes after the lazy section, the last reader of the snapshot's edges.
    memory::leave_to_exit(std::move(*snapshot));
    return Exit{selection.status};
}

}  // namespace corv::cli
