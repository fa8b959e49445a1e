// The answer of `corvane/diff`: which files, import edges and exported
// symbols appeared or disappeared between a baseline snapshot and the
// current one, the four delta lists paged behind one cursor, the file lists
// whole. Pure over its arguments: choosing and remembering baselines is the
// handler's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "language-server/src/protocol/page_cursor.h"
#include "language-server/src/requests/result_rules.h"
#include "snapshot/snapshot.h"

namespace corv::lsp::requests {

struct DiffEdge {
    static constexpr std::string_view record_name = "DiffEdge";
    std::string from;
    std::string to;
    std::string label;
    auto operator<=>(const DiffEdge&) const = default;
};
template <class V>
void describe(V& v, DiffEdge& r) {
    v("from", r.from, snapshot::rules::required);
    v("to", r.to, snapshot::rules::required);
    v("label", r.label, snapshot::rules::required);
}

struct DiffSymbol {
    static constexpr std::string_view record_name = "DiffSymbol";
    std::string file;
    std::string name;
    std::string kind;
    auto operator<=>(const DiffSymbol&) const = default;
};
template <class V>
void describe(V& v, DiffSymbol& r) {
    v("file", r.file, snapshot::rules::required);
    v("name", r.name, snapshot::rules::required);
    v("kind", r.kind, snapshot::rules::required);
}

struct DiffResult {
    static constexpr std::string_view record_name = "DiffResult";
    std::string status = "ok";
    std::optional<std::string> hint;
    std::string since;
    std::vector<std::string> files_added;
    std::vector<std::string> files_removed;
    std::vector<std::string> files_changed;
    protocol::Page<DiffEdge> edges_added;
    protocol::Page<DiffEdge> edges_removed;
    protocol::Page<DiffSymbol> symbols_added;
    protocol::Page<DiffSymbol> symbols_removed;
    std::optional<std::string> since_marker;
};
template <class V>
void describe(V& v, DiffResult& r) {
    v("status", r.status, snapshot::rules::required);
    v("hint", r.hint, kOmittedWhenAbsent);
    v("since", r.since, snapshot::rules::required);
    v("files_added", r.files_added, snapshot::rules::required);
    v("files_removed", r.files_removed, snapshot::rules::required);
    v("files_changed", r.files_changed, snapshot::rules::required);
    v("edges_added", r.edges_added, snapshot::rules::required);
    v("edges_removed", r.edges_removed, snapshot::rules::required);
    v("symbols_added", r.symbols_added, snapshot::rules::required);
    v("symbols_removed", r.symbols_removed, snapshot::rules::required);
    v("since_marker", r.since_marker, kOmittedWhenAbsent);
}

extern const std::vector<std::string_view> kDiffBucketKeys;

// An absent baseline counts as an empty snapshot. `identity` keys the cursor.
Result<DiffResult, protocol::CursorError> compute_snapshot_diff(const snapshot::Snapshot* baseline,
                                                                const snapshot::Snapshot& current,
                                                                std::string_view since,
                                                                const std::optional<std::string>& cursor,
                                                                std::uint64_t page_size, std::string_view identity);

// The answer for a `since` the request does not accept.
DiffResult reject_unsupported_since(std::string_view since);

}  // namespace corv::lsp::requests
