/*
 * Builds the trails of a requested scope, where a section holds a list of signals cut to the limit
 * and a total that is not. run_follow lower-cases and checks the scope, gets the snapshot and
 * hands both to follow_trails, which picks the sections. The dead export, cycle and hotspot
 * sections share one EdgeLookups, an index that points into the snapshot and so must not outlive
 * it. The event, command, trace and pipeline scopes are passed on to the bridge sections and are
 * not part of "all".
 */
#include "mcp-server/src/tools/follow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "findings/cycles/cycle_classification.h"
#include "findings/dependents/importer_ranking.h"
#include "findings/health/structural_passes.h"
#include "findings/twins/route_twins.h"
#include "mcp-server/src/tools/follow_bridges.h"
#include "mcp-server/src/tools/project_snapshot.h"

namespace corv::mcp {

namespace findings = analyzer::findings;

namespace {

// Importers offered per dead export; EdgeLookups::candidates never holds more than one above this.
constexpr std::size_t candidate_count = 3;

// The scopes `follow_trails` answers, in the order the schema names them.
constexpr std::array<std::string_view, 9> known_scopes{"dead",   "cycles",   "twins",     "hotspots", "trace",
                                                       "commands", "events", "pipelines", "all"};

// The scope is echoed as the client sent it and may not be valid UTF-8. The default error handler
// of dump would throw on such bytes, so they are replaced instead.
std::string unknown_scope_text(const std::string& scope) {
    nlohmann::json known = nlohmann::json::array();
    for (const std::string_view name : known_scopes) known.push_back(name);
    return nlohmann::json{{"error", "Unknown follow scope: " + scope}, {"known_scopes", std::move(known)}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// What the sections look up per listed entry, built once per call: the
// edges by target (a parent directory's importers are one range), the
// number of edges per (from, to) pair and the line count of the first file
// of each path.
class EdgeLookups {
public:
    // Stores pointers to the snapshot's edges and views of its file paths, not copies, so the
    // snapshot must stay alive and unchanged while the index is in use.
    explicit EdgeLookups(const snapshot::Snapshot& snapshot) {
        by_target_.reserve(snapshot.edges.size());
        for (const snapshot::GraphEdge& edge : snapshot.edges) {
            by_target_.push_back(&edge);
            ++pair_counts_[pair_key(edge.from, edge.to)];
        }
        // Byte order puts targets with a common prefix next to each other, which the binary search
        // and the forward walk in candidates depend on.
        std::sort(by_target_.begin(), by_target_.end(),
                  [](const snapshot::GraphEdge* a, const snapshot::GraphEdge* b) { return a->to < b->to; });
        // try_emplace leaves an existing entry alone, so a path that occurs twice keeps the line
        // count of its first file.
        for (const snapshot::FileAnalysis& file : snapshot.files) first_loc_.try_emplace(file.path, file.loc);
    }

    // A path that is not among the snapshot's files, such as an edge target without a file record,
    // counts as 0 lines.
    std::uint64_t loc(std::string_view path) const {
        const auto found = first_loc_.find(path);
        return found == first_loc_.end() ? 0 : found->second;
    }

    // Direction matters: edges from a to b are not counted for b to a. A pair without an edge
    // gives 0, which weakest_link treats as no link.
    std::uint64_t edges_between(std::string_view from, std::string_view to) const {
        const auto found = pair_counts_.find(pair_key(from, to));
        return found == pair_counts_.end() ? 0 : found->second;
    }

    // The first few importers, by path, of files whose path starts with
    // `prefix` (bytes, no separator check), `file` itself left out.
    std::vector<std::string> candidates(std::string_view prefix, std::string_view file) const {
        std::set<std::string_view> nearest;
        // Finds the first edge whose target is not below the prefix; the matches follow it without
        // a gap, so the loop can stop at the first target that does not start with it. An empty
        // prefix matches every edge.
        auto at = std::lower_bound(by_target_.begin(), by_target_.end(), prefix,
                                   [](const snapshot::GraphEdge* edge, std::string_view p) { return edge->to < p; });
        for (; at != by_target_.end() && std::string_view((*at)->to).starts_with(prefix); ++at) {
            if ((*at)->from == file) continue;
            nearest.insert((*at)->from);
            // Dropping the largest name as soon as there are four keeps the three smallest: from
            // d, b, a, c the set ends as a, b, c. The set also folds an importer with several
            // edges into one entry.
            if (nearest.size() > candidate_count) nearest.erase(std::prev(nearest.end()));
        }
        return {nearest.begin(), nearest.end()};
    }

private:
    // The NUL byte keeps pairs apart that would otherwise join to the same text, such as "ab" with
    // "c" and "a" with "bc".
    static std::string pair_key(std::string_view from, std::string_view to) {
        std::string key(from);
        key.push_back('\0');
        key.append(to);
        return key;
    }

    std::vector<const snapshot::GraphEdge*> by_target_;
    std::unordered_map<std::string, std::uint64_t> pair_counts_;
    std::unordered_map<std::string_view, std::uint64_t> first_loc_;
};

// Compares in 64 bits before narrowing, so a huge limit is not cut short first; the result is at
// most total and always fits. A limit of 0 lists nothing.
std::size_t shown_of(std::uint64_t limit, std::size_t total) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(limit, total));
}

// Takes the signals by value and reads their number before moving them. The total comes from the
// caller, since the list may already be cut: 50 findings with a limit of 10 give shown 10 and
// total 50.
nlohmann::json section(nlohmann::json signals, std::size_t total) {
    const std::size_t shown = signals.size();
    return {{"shown", shown}, {"signals", std::move(signals)}, {"total", total}};
}

// Suggests as consumers the files that already import something under the dead export's own
// directory.
nlohmann::json dead_exports_section(const snapshot::Snapshot& snapshot, const std::filesystem::path& project,
                                    const EdgeLookups& lookups, std::uint64_t limit) {
    const auto dead = findings::high_confidence_dead_exports(snapshot, project);
    nlohmann::json signals = nlohmann::json::array();
    for (std::size_t i = 0; i < shown_of(limit, dead.size()); ++i) {
        const findings::DeadExport& record = dead[i];
        // A file without a parent falls back to the empty prefix, so its candidates are drawn from
        // all edges.
        const std::string_view parent = paths::parent(record.file).value_or("");
        signals.push_back({{"action", "remove or wire into candidate consumers"},
                           {"confidence", record.confidence},
                           {"file", record.file},
                           {"loc", lookups.loc(record.file)},
                           {"nearest_candidates", lookups.candidates(parent, record.file)},
                           {"reason", record.reason},
                           {"symbol", record.symbol}});
    }
    return section(std::move(signals), dead.size());
}

// Picks the hop of the cycle with the fewest edge records. With a to b at 3, b to c at 1 and c to
// a at 1, the answer is b to c, because a tie keeps the earlier hop. The result stays null when no
// hop has an edge.
nlohmann::json weakest_link(const findings::Cycle& nodes, const EdgeLookups& lookups) {
    nlohmann::json weakest = nullptr;
    std::uint64_t lowest = 0;
    for (std::size_t j = 0; j < nodes.size(); ++j) {
        const std::string& from = nodes[j];
        // The modulo closes the ring: after the last node comes the first again.
        const std::string& to = nodes[(j + 1) % nodes.size()];
        const std::uint64_t weight = lookups.edges_between(from, to);
        // lowest is 0 until a first hop is accepted, which works as a marker because hops of
        // weight 0 are skipped.
        if (weight == 0 || (lowest != 0 && weight >= lowest)) continue;
        lowest = weight;
        weakest = {{"from", from}, {"symbols_crossed", weight}, {"to", to}};
    }
    return weakest;
}

// The strict cycles as `corv cycles` classifies them: the counts per class
// are of every cycle found, the signals of the listed ones.
nlohmann::json cycles_section(const snapshot::Snapshot& snapshot, const EdgeLookups& lookups, std::uint64_t limit) {
    const findings::ClassifiedCycles cycles = findings::find_classified_cycles(snapshot.edges);
    nlohmann::json signals = nlohmann::json::array();
    for (std::size_t i = 0; i < shown_of(limit, cycles.strict.size()); ++i) {
        const findings::CycleClassification& record = cycles.strict[i];
        const findings::Cycle& nodes = record.nodes;
        std::uint64_t total_loc = 0;
        for (const std::string& node : nodes) total_loc += lookups.loc(node);
        // Computed ahead of the signal because the action text depends on whether a link was
        // found, and the link itself is moved in afterwards.
        nlohmann::json link = weakest_link(nodes, lookups);
        signals.push_back({{"action", link.is_null() ? "graph anomaly: all chain edges have symbols_crossed == 0; "
                                                       "verify analyzer edges"
                                                     : "break at weakest link"},
                           {"chain", nodes},
                           {"compilability", findings::compilability_key(record.compilability)},
                           {"length", nodes.size()},
                           {"risk", record.risk},
                           {"total_loc", total_loc},
                           {"weakest_link", std::move(link)}});
    }
    // The total is the sum of the class counts, not the length of the strict list that the signals
    // are taken from.
    nlohmann::json answer = section(std::move(signals), cycles.counts.total());
    answer["breaking"] = cycles.counts.breaking;
    answer["structural"] = cycles.counts.structural;
    answer["diamond"] = cycles.counts.diamond;
    return answer;
}

// The switch has no default, so a compiler can warn when a new classification lacks an action; the
// empty text after it is reached just for a value outside the enumerators.
std::string_view twin_action(findings::TwinClassification classification) {
    switch (classification) {
        case findings::TwinClassification::Duplicate: return "consolidate into single module";
        case findings::TwinClassification::Namesake:
            return "rename to disambiguate or confirm intentional topical naming";
        case findings::TwinClassification::Mirror: return "verify the mirror contract is current; do not consolidate";
    }
    return "";
}

// The limit applies to the groups; a listed group shows all its registrations, with null for one
// that has no handler name.
nlohmann::json route_twins_section(const snapshot::Snapshot& snapshot, std::uint64_t limit) {
    const auto groups = findings::collect_route_twins(snapshot.files);
    nlohmann::json signals = nlohmann::json::array();
    for (std::size_t i = 0; i < shown_of(limit, groups.size()); ++i) {
        const findings::RouteTwinGroup& group = groups[i];
        nlohmann::json registrations = nlohmann::json::array();
        for (const auto& location : group.locations) {
            registrations.push_back({{"file", location.file},
                                     {"handler", location.handler ? nlohmann::json(*location.handler) : nullptr},
                                     {"line", location.line}});
        }
        signals.push_back({{"framework", group.framework},
                           {"method", group.method},
                           {"path", group.path},
                           {"registrations", std::move(registrations)},
                           {"severity", findings::route_twin_severity(group)}});
    }
    return section(std::move(signals), groups.size());
}

// Reports exact twins as its own signals and nests the route twins under them as a section with
// its own shown and total. Both are cut by the same limit, so up to twice that many signals can
// appear.
nlohmann::json twins_section(const snapshot::Snapshot& snapshot, const std::filesystem::path& project,
                             std::uint64_t limit) {
    const auto twins = findings::project_exact_twins(snapshot, project);
    nlohmann::json signals = nlohmann::json::array();
    for (std::size_t i = 0; i < shown_of(limit, twins.size()); ++i) {
        const findings::ExactTwin& twin = twins[i];
        nlohmann::json files = nlohmann::json::array();
        nlohmann::json locations = nlohmann::json::array();
        for (const findings::TwinLocation& location : twin.locations) {
            files.push_back(location.file_path);
            locations.push_back({{"file", location.file_path},
                                 {"importers", location.import_count},
                                 {"kind", location.kind},
                                 {"line", location.line}});
        }
        const auto& similarity = twin.signature_similarity;
        // The enumerator's value is the index into the names, so the order of that array has to
        // follow the enum.
        signals.push_back({{"action", twin_action(twin.classification)},
                           {"classification", findings::twin_classification_names[static_cast<int>(twin.classification)]},
                           {"files", std::move(files)},
                           {"locations", std::move(locations)},
                           {"signature_similarity", similarity && std::isfinite(*similarity)
                                                        ? nlohmann::json(static_cast<double>(*similarity))
                                                        : nlohmann::json(nullptr)},
                           {"symbol", twin.name}});
    }
    nlohmann::json twins_object = section(std::move(signals), twins.size());
    twins_object["route_twins"] = route_twins_section(snapshot, limit);
    return twins_object;
}

// Two scales run side by side: the risk changes above 10 and above 30 importers, the action above
// 20. So 15 importers give medium and "monitor", 25 give medium and "split or freeze interface",
// and 31 give high. Exactly 10 is still low.
nlohmann::json hotspots_section(const snapshot::Snapshot& snapshot, const EdgeLookups& lookups, std::uint64_t limit) {
    const auto ranked = findings::rank_by_direct_importers(snapshot.edges);
    nlohmann::json signals = nlohmann::json::array();
    for (std::size_t i = 0; i < shown_of(limit, ranked.size()); ++i) {
        const std::string& file = ranked[i].name;
        const std::uint64_t importers = ranked[i].count;
        std::string_view risk = "low";
        if (importers > 30) {
            risk = "high \xE2\x80\x94 changes here ripple everywhere";
        } else if (importers > 10) {
            risk = "medium \xE2\x80\x94 significant blast radius";
        }
        signals.push_back({{"action", importers > 20 ? "split or freeze interface" : "monitor"},
                           {"file", file},
                           {"importers", importers},
                           {"loc", lookups.loc(file)},
                           {"risk", risk}});
    }
    return section(std::move(signals), ranked.size());
}

}  // namespace

// Expects a scope that is already lower-cased and known; any other text yields an empty object.
nlohmann::json follow_trails(const snapshot::Snapshot& snapshot, const std::filesystem::path& project,
                             const std::string& scope, const FollowParams& params) {
    nlohmann::json trails = nlohmann::json::object();
    const bool all = scope == "all";
    // Must name each scope whose section dereferences lookups below, since the optional is empty
    // otherwise. The twins and bridge scopes do without the index and are spared the cost of
    // building it.
    const bool structural = all || scope == "dead" || scope == "cycles" || scope == "hotspots";
    const std::optional<EdgeLookups> lookups = structural ? std::optional<EdgeLookups>(snapshot) : std::nullopt;
    if (all || scope == "dead") trails["dead_exports"] = dead_exports_section(snapshot, project, *lookups, params.limit);
    if (all || scope == "cycles") trails["cycles"] = cycles_section(snapshot, *lookups, params.limit);
    if (all || scope == "twins") trails["twins"] = twins_section(snapshot, project, params.limit);
    if (all || scope == "hotspots") trails["hotspots"] = hotspots_section(snapshot, *lookups, params.limit);
    if (scope == "events") {
        trails["events"] = events_section(snapshot, params.limit);
    } else if (scope == "pipelines") {
        trails["pipelines"] = pipelines_section(snapshot);
    } else if (scope == "trace") {
        trails["trace"] = trace_section(snapshot, params.handler.value_or(""), params.limit);
    } else if (scope == "commands") {
        trails["commands"] = commands_section(snapshot);
    }
    return trails;
}

ToolAnswer run_follow(CorvaneServer& server, const FollowParams& params) {
    // The lower-cased copy selects the sections, while the answer repeats the scope as sent:
    // "Cycles" is accepted and comes back as "Cycles", with its trail under "cycles".
    const std::string scope = text::to_lower(params.scope);
    // Refused before the snapshot: an unknown scope is worth no scan.
    if (std::find(known_scopes.begin(), known_scopes.end(), scope) == known_scopes.end()) {
        return ToolAnswer::failure(unknown_scope_text(params.scope));
    }
    auto frame = project_snapshot(server, params.project, params.force_no_git);
    if (auto* failure = std::get_if<ToolAnswer>(&frame)) return std::move(*failure);
    // A reference into frame, which has to stay in place until the answer has been built.
    const auto& found = std::get<ProjectSnapshot>(frame);
    // Checked after the snapshot, so a project that cannot be loaded is reported ahead of a
    // missing handler. An empty handler that was given passes and matches every command.
    if (scope == "trace" && !params.handler) return ToolAnswer::failure(trace_without_handler_text());
    return pretty_json_text({{"project", found.project},
                             {"scope", params.scope},
                             {"trails", follow_trails(*found.snapshot, found.root, scope, params)}});
}

}  // namespace corv::mcp
