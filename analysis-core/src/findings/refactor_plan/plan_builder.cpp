/*
 * Builds a plan that moves the files of a target directory into one directory per layer, with a
 * risk, a reason and a check command for each move. Each core file is classified, given a
 * destination and tested for whether it may move; import cycles and consumer counts feed its risk.
 * The moves then pass through collision handling, sorting, shims and phases, in that order. Phases
 * are cut from the sorted list, so the sort has to come before them. Lookup tables hold views into
 * the snapshot and into local strings, which must stay in place while the tables are used.
 */
#include "findings/refactor_plan/plan_builder.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "common/paths/paths.h"
#include "findings/entry_points/entry_point_files.h"
#include "findings/focus/focus.h"
#include "findings/refactor_plan/consumer_counts.h"
#include "findings/refactor_plan/shims.h"
#include "lang/registry.h"
#include "output/shell_visible_quote.h"

namespace corv::analyzer::findings {

namespace {

struct RiskThreshold {
    std::uint64_t direct;
    std::uint64_t transitive;
    std::uint64_t loc;
};
// Direct importers, transitive importers and loc, in that order. The bounds are inclusive, so
// exactly 10 direct importers is already High.
constexpr RiskThreshold kHigh{10, 50, 500};
constexpr RiskThreshold kMedium{5, 20, 200};

// One measure reaching its bound is enough; they are not added up.
bool reaches(const RiskThreshold& threshold, std::uint64_t direct, std::uint64_t transitive, std::uint64_t loc) {
    return direct >= threshold.direct || transitive >= threshold.transitive || loc >= threshold.loc;
}

// The higher bounds are tried first, because a file that reaches them reaches the medium ones too.
// With 4 direct, 20 transitive and 100 loc the result is Medium, by the transitive count alone; in
// a cycle the same file is High.
MoveRisk rate_move(bool in_cycle, std::uint64_t direct, std::uint64_t transitive, std::uint64_t loc) {
    if (in_cycle || reaches(kHigh, direct, transitive, loc)) return MoveRisk::High;
    if (reaches(kMedium, direct, transitive, loc)) return MoveRisk::Medium;
    return MoveRisk::Low;
}

// An unclassified file goes where most of its classified imports are; ties
// go to the earlier layer, and a file without any goes to Infra.
RefactorLayer inferred_layer(const std::vector<std::string_view>& imports) {
    // Indexed by the numeric value of the layer, so a new layer with a value above 5 would write
    // past the end unless the array grows.
    std::array<std::uint64_t, 6> counts{};
    // Each entry is one vote, so a file imported through two edges votes twice.
    for (std::string_view to : imports) ++counts[static_cast<std::size_t>(classify_layer(to))];
    // Unclassified imports must not win: three of them and one Kernel import still give Kernel.
    counts[static_cast<std::size_t>(RefactorLayer::Unknown)] = 0;
    const auto best = std::max_element(counts.begin(), counts.end());
    if (*best == 0) return RefactorLayer::Infra;
    return static_cast<RefactorLayer>(best - counts.begin());
}

// The file keeps its path below the target directory under the layer's
// directory, so that files of one name in different folders stay apart.
std::string target_path(std::string_view target, RefactorLayer layer, const std::optional<TargetLayout>& layout,
                        std::string_view source) {
    // The layer's own directory is the default; a layout replaces it only for the layers it names.
    std::string directory(layer_facts(layer).directory);
    if (layout) {
        if (auto chosen = layout->find(layer); chosen != layout->end()) directory = chosen->second;
    }
    // With target "src/", directory "kernel" and source "./src/net/a.ts", the source is cut to
    // "net/a.ts" and the result is "src/kernel/net/a.ts".
    const std::string dir = normalize_dir_path(target);
    std::string_view sub_path = source;
    while (sub_path.starts_with("./")) sub_path.remove_prefix(2);
    // The slash after the directory keeps "src" from matching "srcgen/a.ts". A source outside the
    // directory keeps its whole path.
    if (!dir.empty() && dir != "." && sub_path.starts_with(dir + "/")) sub_path.remove_prefix(dir.size() + 1);
    std::string_view base = target;
    while (base.ends_with('/')) base.remove_suffix(1);
    return std::string(base) + "/" + directory + "/" + std::string(sub_path);
}

// The files a Rust `mod` declaration finds by their path (`util.rs`,
// `net/mod.rs`): the crate breaks when one moves, and no shim can stand in.
std::unordered_set<std::string_view> module_files(const std::vector<snapshot::GraphEdge>& edges) {
    std::unordered_set<std::string_view> found;
    for (const snapshot::GraphEdge& edge : edges) {
        if (edge.label == "mod") found.insert(edge.to);
    }
    return found;
}

// Only source files that an analyser reads move; entry points stay where
// their manifests, pages and build tools look for them, and so do pages,
// which a browser or server opens by path, and module files, which their
// parent module finds by path.
bool may_move(const snapshot::FileAnalysis* record, const EntryPointFiles& entry_points,
              const std::unordered_set<std::string_view>& modules) {
    // The null test has to come first, since the other two read the record.
    if (record == nullptr || entry_points.contains(record->path) || modules.contains(record->path)) return false;
    const LanguageRow* row = record_row(*record);
    return row != nullptr && row->analyse != nullptr && !is_page(*record);
}

// Moves that would land on one path, or on a file that stays, are dropped.
std::vector<PlanSkip> drop_colliding_moves(std::vector<RefactorMove>& moves,
                                           const std::vector<snapshot::FileAnalysis>& files) {
    std::unordered_map<std::string_view, std::size_t> landing;
    std::unordered_set<std::string_view> moving;
    for (const RefactorMove& move : moves) {
        // Counts how many files would end up on each path; above 1 is a collision.
        ++landing[move.target];
        moving.insert(move.source);
    }
    for (const snapshot::FileAnalysis& file : files) {
        // A file that is itself to move does not hold its old path, so only files that stay are
        // counted against a landing place.
        if (!moving.contains(file.path)) {
            if (auto found = landing.find(file.path); found != landing.end()) ++found->second;
        }
    }
    std::vector<PlanSkip> skipped;
    for (const RefactorMove& move : moves) {
        // Every party to a clash is reported: two moves to one path give two skips.
        if (landing[move.target] > 1) skipped.push_back({move.source, move.target, "target collision"});
    }
    std::erase_if(moves, [&](const RefactorMove& move) { return landing[move.target] > 1; });
    return skipped;
}

// Joins what applies with commas, for instance a change of layer followed by "In cycle".
std::string move_reason(RefactorLayer current, RefactorLayer target, bool in_cycle) {
    std::vector<std::string> parts;
    if (current == RefactorLayer::Unknown) {
        parts.push_back("Unclassified → " + std::string(layer_facts(target).display));
    } else if (current != target) {
        parts.push_back(std::string(layer_facts(current).display) + " → " + std::string(layer_facts(target).display));
    }
    if (in_cycle) parts.emplace_back("In cycle");
    // Nothing to say means the layer stays the same and there is no cycle: the file just lies
    // outside its layer's directory.
    if (parts.empty()) return "Misplaced file";
    std::string reason;
    for (const std::string& part : parts) reason += (reason.empty() ? "" : ", ") + part;
    return reason;
}

// Starts a new phase whenever the risk changes, so the moves must arrive grouped by risk or one
// risk would be split over several phases. Numbers follow the phases made: with only two risks
// present they are 1 and 2, without a gap.
std::vector<RefactorPhase> phases_of(const std::vector<RefactorMove>& moves) {
    std::vector<RefactorPhase> phases;
    for (const RefactorMove& move : moves) {
        if (phases.empty() || phases.back().risk != move.risk) {
            phases.push_back({.name = "Phase " + std::to_string(phases.size() + 1) + ": " +
                                      std::string(risk_display(move.risk)) + " Risk",
                              .risk = move.risk});
        }
        phases.back().moves.push_back(move);
    }
    // Scripts are made last, when each phase has all its moves.
    for (RefactorPhase& phase : phases) phase.git_script = phase_git_script(phase.moves);
    return phases;
}

}  // namespace

// Finds the groups as strongly connected components of the import graph, limited to the given
// paths.
std::vector<std::vector<std::string>> find_cyclic_groups(const std::vector<std::string>& paths,
                                                         const std::vector<snapshot::GraphEdge>& edges) {
    std::unordered_map<std::string_view, GraphNodeId> ids;
    ids.reserve(paths.size());
    // A number doubles as the index into `paths`, so the paths must be distinct: a repeated one
    // would get no number and shift those after it.
    for (const std::string& path : paths) ids.emplace(path, static_cast<GraphNodeId>(ids.size()));
    std::vector<std::vector<GraphNodeId>> successors(paths.size());
    for (const snapshot::GraphEdge& edge : edges) {
        auto from = ids.find(edge.from);
        auto to = ids.find(edge.to);
        // An edge with an end outside `paths` is ignored, so a cycle a → x → b → a is not found
        // when x is not among them.
        if (from != ids.end() && to != ids.end()) successors[from->second].push_back(to->second);
    }
    std::vector<std::vector<std::string>> groups;
    for (const std::vector<GraphNodeId>& component : strongly_connected_components(successors)) {
        // A component of one file is no group, even if the file imports itself.
        if (component.size() < 2) continue;
        std::vector<std::string>& group = groups.emplace_back();
        for (GraphNodeId node : component) group.push_back(paths[node]);
    }
    return groups;
}

PlanBuild build_refactor_plan(const snapshot::Snapshot& snapshot, std::string_view target,
                              const std::optional<TargetLayout>& layout) {
    PlanBuild built;
    const std::optional<FocusResult> focus = gather_core_deps_consumers(snapshot, target, 3, true);
    // Without a focus there is neither a plan nor a skip to report.
    if (!focus) return built;
    std::unordered_map<std::string_view, const snapshot::FileAnalysis*> records;
    records.reserve(snapshot.files.size());
    for (const snapshot::FileAnalysis& file : snapshot.files) records.try_emplace(file.path, &file);
    std::vector<std::string> core_paths;
    for (const SliceFile& file : focus->core) core_paths.push_back(file.path);

    RefactorPlan plan{.target = std::string(target)};
    plan.cyclic_groups = find_cyclic_groups(core_paths, snapshot.edges);
    std::unordered_set<std::string_view> in_cycle;
    // These are views of the strings in `plan.cyclic_groups`, which must not change while the set
    // is in use.
    for (const std::vector<std::string>& group : plan.cyclic_groups) in_cycle.insert(group.begin(), group.end());

    std::unordered_map<std::string_view, std::vector<std::string_view>> imports;
    for (const snapshot::GraphEdge& edge : snapshot.edges) imports[edge.from].push_back(edge.to);
    // Built once for all core files, as it counts their dependents together; asking per file is
    // then a lookup.
    const ConsumerIndex consumers(snapshot, core_paths);
    const EntryPointFiles entry_points(snapshot);
    const std::unordered_set<std::string_view> modules = module_files(snapshot.edges);

    for (const SliceFile& file : focus->core) {
        const RefactorLayer current = classify_layer(file.path);
        // Both layer tallies are taken before any file is passed over, so each covers every core
        // file and their sums agree.
        ++plan.stats.layer_before[std::string(layer_facts(current).display)];
        ConsumerCounts counts = consumers.counts_for(file.path);
        RefactorLayer destination = current;
        // Only an unclassified file gets its layer from its imports; the others keep theirs.
        if (current == RefactorLayer::Unknown) {
            auto found = imports.find(file.path);
            destination = inferred_layer(found == imports.end() ? std::vector<std::string_view>{} : found->second);
        }
        ++plan.stats.layer_after[std::string(layer_facts(destination).display)];
        // A classified file whose path already holds its layer's marker stays. One recognised by
        // another sign, such as its extension, goes on. The marker is sought in the path's own
        // case, whereas classification used the lower-cased one.
        if (current != RefactorLayer::Unknown && file.path.find(layer_facts(current).marker) != std::string::npos) {
            continue;
        }
        const auto record = records.find(file.path);
        // A core file without a record counts as one that may not move.
        if (!may_move(record == records.end() ? nullptr : record->second, entry_points, modules)) continue;
        const bool cyclic = in_cycle.contains(file.path);
        const std::string moved_to = target_path(target, destination, layout, file.path);
        // The list of direct importers is moved into the last member, after its size was read for
        // the risk and the count; braces evaluate in order, so it has to stay last.
        plan.moves.push_back({.source = file.path,
                              .target = moved_to,
                              .current_layer = current,
                              .target_layer = destination,
                              .risk = rate_move(cyclic, counts.direct.size(), counts.transitive, file.loc),
                              .direct_consumers = counts.direct.size(),
                              .transitive_consumers = counts.transitive,
                              .loc = file.loc,
                              .reason = move_reason(current, destination, cyclic),
                              .verify_cmd = "corv impact " + output::bash_word(moved_to),
                              .affected_files = std::move(counts.direct)});
    }
    // Runs before the sort, so shims, phases and totals are built from the moves that remain.
    built.skipped = drop_colliding_moves(plan.moves, snapshot.files);
    // The skips are still returned here, so a caller can tell why there is no plan.
    if (plan.moves.empty()) return built;

    // Risk leads, as `phases_of` needs. Within one risk, fewer direct importers come first, then
    // less loc: 2 importers with 300 loc go before 3 with 10. Full ties keep the order of the core
    // files.
    std::stable_sort(plan.moves.begin(), plan.moves.end(), [](const RefactorMove& a, const RefactorMove& b) {
        return std::tie(a.risk, a.direct_consumers, a.loc) < std::tie(b.risk, b.direct_consumers, b.loc);
    });
    plan.shims = build_shims(plan.moves, snapshot);
    plan.phases = phases_of(plan.moves);
    for (const RefactorMove& move : plan.moves) ++plan.stats.by_risk[std::string(risk_display(move.risk))];
    // Counts all core files, including those that stay, unlike the number of moves next to it.
    plan.stats.total_files = focus->core.size();
    plan.stats.files_to_move = plan.moves.size();
    plan.stats.shims_needed = plan.shims.size();
    // Moved only now, since the statistics above still read the plan.
    built.plan = std::move(plan);
    return built;
}

}  // namespace corv::analyzer::findings
