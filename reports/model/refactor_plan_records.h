// The report's picture of a refactor plan: its phases of file moves, the
// re-export shims left behind, the groups that must move together and the
// counts. Layers and risks are held as free text. No section carries a plan
// yet; the records and their JSON form are ready for the one that will.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "findings/report_rules.h"

namespace corv::reports {

struct RefactorMove {
    static constexpr std::string_view record_name = "RefactorMove";
    std::string source;
    std::string target;
    std::string current_layer;
    std::string target_layer;
    std::string risk;
    std::uint64_t loc = 0;
    std::uint64_t direct_consumers = 0;
    std::string reason;
    std::string verify_cmd;
    bool operator==(const RefactorMove&) const = default;
};
template <class V>
void describe(V& v, RefactorMove& r) {
    v("source", r.source, rules::required);
    v("target", r.target, rules::required);
    v("current_layer", r.current_layer, rules::required);
    v("target_layer", r.target_layer, rules::required);
    v("risk", r.risk, rules::required);
    v("loc", r.loc, rules::required);
    v("direct_consumers", r.direct_consumers, rules::required);
    v("reason", r.reason, rules::required);
    v("verify_cmd", r.verify_cmd, rules::required);
}

struct RefactorPhase {
    static constexpr std::string_view record_name = "RefactorPhase";
    std::string name;
    std::string risk;
    std::vector<RefactorMove> moves;
    std::string git_script;
    bool operator==(const RefactorPhase&) const = default;
};
template <class V>
void describe(V& v, RefactorPhase& r) {
    v("name", r.name, rules::required);
    v("risk", r.risk, rules::required);
    v("moves", r.moves, rules::defaulted);
    v("git_script", r.git_script, rules::required);
}

struct RefactorShim {
    static constexpr std::string_view record_name = "RefactorShim";
    std::string old_path;
    std::string new_path;
    std::uint64_t importer_count = 0;
    std::string code;
    bool operator==(const RefactorShim&) const = default;
};
template <class V>
void describe(V& v, RefactorShim& r) {
    v("old_path", r.old_path, rules::required);
    v("new_path", r.new_path, rules::required);
    v("importer_count", r.importer_count, rules::required);
    v("code", r.code, rules::required);
}

// The counts maps are hash maps in the plan; written sorted by key here.
struct RefactorStats {
    static constexpr std::string_view record_name = "RefactorStats";
    std::uint64_t total_files = 0;
    std::uint64_t files_to_move = 0;
    std::uint64_t shims_needed = 0;
    std::map<std::string, std::uint64_t> layer_before;
    std::map<std::string, std::uint64_t> layer_after;
    std::map<std::string, std::uint64_t> by_risk;
    bool operator==(const RefactorStats&) const = default;
};
template <class V>
void describe(V& v, RefactorStats& r) {
    v("total_files", r.total_files, rules::required);
    v("files_to_move", r.files_to_move, rules::required);
    v("shims_needed", r.shims_needed, rules::required);
    v("layer_before", r.layer_before, rules::defaulted);
    v("layer_after", r.layer_after, rules::defaulted);
    v("by_risk", r.by_risk, rules::defaulted);
}

struct RefactorPlanData {
    static constexpr std::string_view record_name = "RefactorPlanData";
    std::string target;
    std::vector<RefactorPhase> phases;  // in execution order
    std::vector<RefactorShim> shims;
    std::vector<std::vector<std::string>> cyclic_groups;
    RefactorStats stats;
    bool operator==(const RefactorPlanData&) const = default;
};
template <class V>
void describe(V& v, RefactorPlanData& r) {
    v("target", r.target, rules::required);
    v("phases", r.phases, rules::defaulted);
    v("shims", r.shims, rules::defaulted);
    v("cyclic_groups", r.cyclic_groups, rules::defaulted);
    v("stats", r.stats, rules::defaulted);
}

}  // namespace corv::reports
