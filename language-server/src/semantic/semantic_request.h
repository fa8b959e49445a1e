// `corvane/semantic`: the semantic facts of one file, or of the whole
// project with its dispatch edges paged (the other lists travel with the
// first page only). The project's gathered lists are kept per snapshot and
// kinds set, so later pages only cut.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/error/result.h"
#include "common/jsonrpc/response_error.h"
#include "language-server/src/concurrency/cancel_flag.h"
#include "language-server/src/semantic/semantic_facts.h"

namespace corv::lsp::semantic {

inline constexpr std::string_view kProjectBucket = "corvane/semantic.project";

// The project's merged facts of the last few snapshots and kinds sets. A
// snapshot is known by its object: an entry never outlives its meaning,
// because a reload makes a new one and a freed one no longer matches.
class ProjectFactsCache {
public:
    using Kinds = std::set<std::string, std::less<>>;
    std::shared_ptr<const SemanticFacts> find(const std::shared_ptr<const snapshot::Snapshot>& snapshot,
                                              std::string_view identity, const Kinds& kinds) const;
    void store(const std::shared_ptr<const snapshot::Snapshot>& snapshot, std::string identity, Kinds kinds,
               std::shared_ptr<const SemanticFacts> facts);

private:
    struct Entry {
        std::weak_ptr<const snapshot::Snapshot> snapshot;
        std::string identity;
        Kinds kinds;
        std::shared_ptr<const SemanticFacts> facts;
    };
    static constexpr std::size_t kEntries = 4;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // most recent last
};

// The fixed answer of the symbol scope.
nlohmann::json reject_symbol_scope(const nlohmann::json& target);

// `params`: the decoded SemanticParams; `page_size` and `identity` as the
// gateway resolved them. A cancelled gathering is neither finished nor kept.
Result<nlohmann::json, jsonrpc::ResponseError> run_semantic_query(
    const std::shared_ptr<const snapshot::Snapshot>& snapshot, const nlohmann::json& params, std::uint64_t page_size,
    std::string_view identity, ProjectFactsCache& cache, const concurrency::CancelFlag& cancel);

}  // namespace corv::lsp::semantic
