/*
 * Flattens the labelled entries of a pack into text keys, each appended to the list of the entry's
 * own label. file_pack_authority passes the pack's slices to three indexers, which read them and
 * write only to the shared AuthorityIndex. Keys are appended without clearing or deduplicating, so
 * filing the same pack twice doubles its claims, and entries whose key fields are equal yield
 * equal keys.
 */
#include "findings/context/authority_filing.h"

#include <string>

namespace corv::analyzer::findings {

namespace {

// The label selects the list and is not part of the key text.
void file(AuthorityIndex& index, Authority label, std::string key) { index.of(label).push_back(std::move(key)); }

}  // namespace

void index_runtime_authority(const RuntimeSlice& runtime, AuthorityIndex& index) {
    for (const PackIdiomTag& tag : runtime.idiom_tags) {
        file(index, tag.authority, "runtime.idiom_tags." + tag.symbol + "::" + tag.name);
    }
    for (const PackDispatchEdge& edge : runtime.dispatch_edges) {
        file(index, edge.authority,
             "runtime.dispatch_edges." + edge.from_file + ":" + std::to_string(edge.from_line) + "->" +
                 edge.handler_symbol);
    }
    for (const PackReachability& claim : runtime.reachability) {
        // The verdict is part of the key, so a symbol that is reached and one that is not differ
        // by prefix even under the same label.
        file(index, claim.authority,
             std::string(claim.reached ? "runtime.reachability.reached." : "runtime.reachability.unreached.") +
                 claim.symbol);
    }
    for (const PackEnvContract& contract : runtime.env_contracts) {
        file(index, contract.authority, "runtime.env_contracts." + contract.name);
    }
    for (const PackTauriCommand& command : runtime.tauri_commands) {
        file(index, command.authority, "runtime.tauri_commands." + command.name);
    }
    for (const PackTauriEvent& event : runtime.tauri_events) {
        file(index, event.authority, "runtime.tauri_events." + event.name);
    }
    for (const PackFrameworkHint& hint : runtime.framework_hints) {
        file(index, hint.authority, "runtime.framework_hints." + hint.kind + "." + hint.symbol);
    }
}

void index_risk_action_authority(const RiskSlice& risk, const ActionSlice& action, AuthorityIndex& index) {
    for (const PackHotspot& hotspot : risk.hotspots) file(index, hotspot.authority, "risk.hotspots." + hotspot.file);
    for (const PackFanIn& fan_in : risk.high_fan_in) file(index, fan_in.authority, "risk.high_fan_in." + fan_in.file);
    // The cache scope is a single value, so it is filed even when both risk lists are empty; a
    // pack always has at least this claim after filing.
    file(index, risk.cache_scope_authority, "risk.cache_scope");
    for (const std::string& test : action.likely_tests) {
        // Action entries are plain strings with no label of their own, so all three lists are
        // filed under CorvaneDerived.
        file(index, Authority::CorvaneDerived, "action.likely_tests." + test);
    }
    for (const std::string& command : action.next_safe_commands) {
        file(index, Authority::CorvaneDerived, "action.next_safe_commands." + command);
    }
    for (const std::string& gate : action.verification_gates) {
        file(index, Authority::CorvaneDerived, "action.verification_gates." + gate);
    }
}

void index_memory_authority(const MemorySlice& memory, AuthorityIndex& index) {
    for (const MemoryEntry& entry : memory.entries) {
        // Two memories of the same kind from one session share a key; the text is not part of it.
        file(index, entry.authority, "memory.entries." + entry.session_id + "::" + entry.kind);
    }
}

void file_pack_authority(ContextPack& pack) {
    index_runtime_authority(pack.runtime, pack.authority);
    index_risk_action_authority(pack.risk, pack.action, pack.authority);
    index_memory_authority(pack.memory, pack.authority);
}

}  // namespace corv::analyzer::findings
