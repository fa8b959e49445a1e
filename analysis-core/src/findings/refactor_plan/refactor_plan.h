// The refactor plan of one target directory: which files sit in the wrong
// architectural layer, where each moves, how risky each move is, the phases
// that group the moves by risk, the re-export shims that keep old import
// paths working and the groups of files that import each other in a cycle;
// and the plan's JSON. Built by plan_builder.h; Markdown and shell script in
// plan_markdown.h and plan_script.h.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "snapshot/record_support.h"

namespace corv::analyzer::findings {

enum class RefactorLayer { UI, App, Kernel, Infra, Test, Unknown };
inline constexpr std::array<std::string_view, 6> refactor_layer_names = {"ui",    "app",  "kernel",
                                                                         "infra", "test", "unknown"};
constexpr const std::array<std::string_view, 6>& enum_names(RefactorLayer) { return refactor_layer_names; }

// What a layer means for the plan besides its JSON name. Unknown is never a
// target layer, so it has no directory and no marker.
struct LayerFacts {
    std::string_view display{};    // statistics keys, reasons, Markdown
    std::string_view directory{};  // where misplaced files of the layer go
    std::string_view marker{};     // a path holding it counts as in place
};
const LayerFacts& layer_facts(RefactorLayer layer);

enum class MoveRisk { Low, Medium, High };
inline constexpr std::array<std::string_view, 3> move_risk_names = {"low", "medium", "high"};
constexpr const std::array<std::string_view, 3>& enum_names(MoveRisk) { return move_risk_names; }
// "LOW", "MEDIUM", "HIGH".
std::string_view risk_display(MoveRisk risk);

namespace plan_rules = snapshot::rules;

struct RefactorMove {
    static constexpr std::string_view record_name = "RefactorMove";
    std::string source{};
    std::string target{};
    RefactorLayer current_layer = RefactorLayer::Unknown;
    RefactorLayer target_layer = RefactorLayer::Unknown;
    MoveRisk risk = MoveRisk::Low;
    std::uint64_t direct_consumers = 0;
    std::uint64_t transitive_consumers = 0;  // reached through other importers only
    std::uint64_t loc = 0;
    std::string reason{};
    std::string verify_cmd{};
    std::vector<std::string> affected_files{};  // the direct consumers, by path
    bool operator==(const RefactorMove&) const = default;
};
template <class V>
void describe(V& v, RefactorMove& r) {
    v("source", r.source, plan_rules::required);
    v("target", r.target, plan_rules::required);
    v("current_layer", r.current_layer, plan_rules::required);
    v("target_layer", r.target_layer, plan_rules::required);
    v("risk", r.risk, plan_rules::required);
    v("direct_consumers", r.direct_consumers, plan_rules::required);
    v("transitive_consumers", r.transitive_consumers, plan_rules::required);
    v("loc", r.loc, plan_rules::required);
    v("reason", r.reason, plan_rules::required);
    v("verify_cmd", r.verify_cmd, plan_rules::required);
    v("affected_files", r.affected_files, plan_rules::required);
}

struct RefactorShim {
    static constexpr std::string_view record_name = "RefactorShim";
    std::string old_path{};
    std::string new_path{};
    std::vector<std::string> symbols{};  // the moved file's exports, in its order
    std::uint64_t importer_count = 0;
    std::string code{};
    bool operator==(const RefactorShim&) const = default;
};
template <class V>
void describe(V& v, RefactorShim& r) {
    v("old_path", r.old_path, plan_rules::required);
    v("new_path", r.new_path, plan_rules::required);
    v("symbols", r.symbols, plan_rules::required);
    v("importer_count", r.importer_count, plan_rules::required);
    v("code", r.code, plan_rules::required);
}

struct RefactorPhase {
    static constexpr std::string_view record_name = "RefactorPhase";
    std::string name{};
    MoveRisk risk = MoveRisk::Low;
    std::vector<RefactorMove> moves{};
    std::string git_script{};  // one command per line
    bool operator==(const RefactorPhase&) const = default;
};
template <class V>
void describe(V& v, RefactorPhase& r) {
    v("name", r.name, plan_rules::required);
    v("risk", r.risk, plan_rules::required);
    v("moves", r.moves, plan_rules::required);
    v("git_script", r.git_script, plan_rules::required);
}

// Keyed by display name; a key is present only with a count of at least 1.
using RefactorCounts = std::map<std::string, std::uint64_t>;

struct RefactorStats {
    static constexpr std::string_view record_name = "RefactorStats";
    std::uint64_t total_files = 0;
    std::uint64_t files_to_move = 0;
    std::uint64_t shims_needed = 0;
    RefactorCounts layer_before{};
    RefactorCounts layer_after{};
    RefactorCounts by_risk{};
    bool operator==(const RefactorStats&) const = default;
};
template <class V>
void describe(V& v, RefactorStats& r) {
    v("total_files", r.total_files, plan_rules::required);
    v("files_to_move", r.files_to_move, plan_rules::required);
    v("shims_needed", r.shims_needed, plan_rules::required);
    v("layer_before", r.layer_before, plan_rules::required);
    v("layer_after", r.layer_after, plan_rules::required);
    v("by_risk", r.by_risk, plan_rules::required);
}

// Never empty: a target without moves has no plan.
struct RefactorPlan {
    static constexpr std::string_view record_name = "RefactorPlan";
    std::string target{};               // as typed
    std::vector<RefactorMove> moves{};  // risk, then direct consumers, then lines
    std::vector<RefactorShim> shims{};  // in the order of their moves
    std::vector<std::vector<std::string>> cyclic_groups{};
    std::vector<RefactorPhase> phases{};  // Low, Medium, High
    RefactorStats stats{};
    bool operator==(const RefactorPlan&) const = default;
};
template <class V>
void describe(V& v, RefactorPlan& r) {
    v("target", r.target, plan_rules::required);
    v("moves", r.moves, plan_rules::required);
    v("shims", r.shims, plan_rules::required);
    v("cyclic_groups", r.cyclic_groups, plan_rules::required);
    v("phases", r.phases, plan_rules::required);
    v("stats", r.stats, plan_rules::required);
}

// Pretty JSON, no line break after it.
Result<std::string> try_refactor_plan_to_pretty_json(const RefactorPlan& plan);
// "{}" when the plan cannot be written.
std::string refactor_plan_to_pretty_json(const RefactorPlan& plan);
// Several plans as one array, laid out like a single plan.
Result<std::string> try_refactor_plans_to_pretty_json(const std::vector<RefactorPlan>& plans);
// "[]" when the plans cannot be written.
std::string refactor_plans_to_pretty_json(const std::vector<RefactorPlan>& plans);

}  // namespace corv::analyzer::findings
