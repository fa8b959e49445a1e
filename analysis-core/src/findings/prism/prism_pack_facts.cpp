/*
 * Condenses one context pack into the flat facts that the prism score works on, so the scoring
 * code needs no knowledge of the pack's structure. Lists are gathered here without sorting,
 * removing duplicates or cutting; score_prism does that later. The cache state is turned from a
 * variant into a text label that the score compares with "clean".
 */
#include "findings/prism/prism_pack_facts.h"

#include <algorithm>
#include <variant>

namespace corv::analyzer::findings {

namespace {

std::string cache_scope_label(const SnapshotHealth& health) {
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            // The decay above strips const and the reference from the visited type; without it no
            // comparison would match and every state would read "unknown". A new alternative
            // without its own branch still compiles and gives "unknown", which the score counts as
            // a cache signal.
            if constexpr (std::is_same_v<T, snapshot_health::Clean>) return "clean";
            if constexpr (std::is_same_v<T, snapshot_health::DirtyWorktree>) return "dirty_worktree";
            if constexpr (std::is_same_v<T, snapshot_health::StaleSnapshot>) return "stale_snapshot";
            if constexpr (std::is_same_v<T, snapshot_health::MissingSnapshot>) return "missing_snapshot";
            if constexpr (std::is_same_v<T, snapshot_health::Scoped>) return "scoped";
            return "unknown";
        },
        health);
}

// One path may appear several times, for example as a structural file and as a dispatch source;
// file_set in the scoring code removes the repeats. An edge without a handler file adds just its
// source.
std::vector<std::string> touched_files(const ContextPack& pack) {
    std::vector<std::string> files;
    for (const PackFile& file : pack.structural.files) files.push_back(file.path);
    for (const PackDispatchEdge& edge : pack.runtime.dispatch_edges) {
        files.push_back(edge.from_file);
        if (edge.handler_file) files.push_back(*edge.handler_file);
    }
    for (const PackEnvContract& contract : pack.runtime.env_contracts) {
        files.insert(files.end(), contract.used_in_files.begin(), contract.used_in_files.end());
    }
    for (const PackFrameworkHint& hint : pack.runtime.framework_hints) files.push_back(hint.file);
    return files;
}

}  // namespace

PrismPackFacts prism_pack_facts(const ContextPack& pack) {
    const RuntimeSlice& runtime = pack.runtime;
    PrismPackFacts facts;
    facts.touched_files = touched_files(pack);
    facts.runtime_signal_count = runtime.idiom_tags.size() + runtime.dispatch_edges.size() +
                                 runtime.reachability.size() + runtime.env_contracts.size() +
                                 runtime.tauri_commands.size() + runtime.tauri_events.size() +
                                 runtime.framework_hints.size();
    facts.memory_entry_count = pack.memory.entries.size();
    facts.low_lexical_memory_count = static_cast<std::uint64_t>(std::count_if(
        pack.memory.entries.begin(), pack.memory.entries.end(), [](const MemoryEntry& e) { return e.low_lexical_match; }));
    // The loop index picks both the key list and its wire name, so authority_wire_names must keep
    // the same order as pack.authority.keys. Labels with no keys are left out.
    for (std::size_t label = 0; label < pack.authority.keys.size(); ++label) {
        if (!pack.authority.keys[label].empty()) facts.authority_labels.emplace_back(authority_wire_names[label]);
    }
    facts.verification_gates = pack.action.verification_gates;
    facts.likely_tests = pack.action.likely_tests;
    facts.cache_scope = cache_scope_label(pack.risk.cache_scope);
    facts.stale_snapshot = pack.risk.stale_snapshot;
    facts.dirty_worktree = pack.risk.dirty_worktree;
    return facts;
}

}  // namespace corv::analyzer::findings
