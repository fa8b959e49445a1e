// `corvane/sorrel`: what the outside context tool remembers about a target,
// ranked against the target's neighbourhood in the snapshot. The
// neighbourhood is taken while the snapshot is held; the tool is probed and
// asked afterwards, so a slow tool never holds back a reload. Every state of
// the tool is an answer, never an error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "findings/context/context_pack.h"
#include "findings/context/memory_slice.h"
#include "snapshot/snapshot.h"

namespace corv::lsp::sorrel {

inline constexpr std::uint64_t kDefaultLimit = 50;
inline constexpr std::uint64_t kMaxLimit = 200;
inline constexpr std::uint64_t kDefaultHours = 168;

// What the snapshot gives a request: read while it is held.
struct SorrelNeighbourhood {
    analyzer::findings::ContextOptions options;
    std::string unreachable_namespace;  // from `project` alone
    analyzer::findings::StructuralSlice structural;
    analyzer::findings::RuntimeSlice runtime;
};

// `params`: the decoded SorrelParams; `routed_root`: the root the request
// was routed to, when there is one.
SorrelNeighbourhood sorrel_neighbourhood(const snapshot::Snapshot& snapshot, const nlohmann::json& params,
                                         const std::optional<std::filesystem::path>& routed_root);

// The window: `hours` when positive, 168 for 0, else the environment's.
// The cap: `limit` (50 when absent) within 1 to 200.
analyzer::findings::MemoryWindow sorrel_memory_window(const nlohmann::json& params);

// Probes the tool, then asks it; no snapshot is read.
nlohmann::json answer_sorrel_query(const SorrelNeighbourhood& neighbourhood, const nlohmann::json& params);

}  // namespace corv::lsp::sorrel
