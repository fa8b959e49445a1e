// The runtime slice of a pack: what about the target matters when it runs
// (idiom tags, indirect calls into or out of it, which of its symbols are
// reached and why, the environment it reads, the Tauri commands and events
// touching it, its framework entry points), each entry with its authority.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "findings/context/context_pack.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// Only the request's `file` is read; without one the slice is empty.
RuntimeSlice build_runtime_slice(const ContextOptions& request, const snapshot::Snapshot& snapshot);

// The task packs' variant: HTTP route edges carry their route, environment
// contracts their occurrences (and a contract read only by an occurrence in
// the target counts too).
RuntimeSlice build_runtime_section(const ContextOptions& request, const snapshot::Snapshot& snapshot);

// One reachability entry for `symbol` when it belongs to `target` and is
// not in `seen` yet, with its reason text and authority.
void add_reachability_entry(const snapshot::SemanticFacts& facts, const std::string& symbol, bool reached,
                            std::string_view target, std::unordered_set<std::string>& seen, RuntimeSlice& slice);

// Moves each list of `next` to the end of the same list of `accumulated`.
void append_runtime_slice(RuntimeSlice& accumulated, RuntimeSlice next);

// Each list sorted by its key (stable) and later equal-key entries dropped.
void normalize_runtime_slice(RuntimeSlice& slice);

}  // namespace corv::analyzer::findings
