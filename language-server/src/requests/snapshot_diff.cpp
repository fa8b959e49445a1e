#include "language-server/src/requests/snapshot_diff.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>
#include <utility>

#include "language-server/src/snapshot/diff_baselines.h"

namespace corv::lsp::requests {

namespace {

enum Bucket : std::size_t { edges_added, edges_removed, symbols_added, symbols_removed };

// Sorted and unique, as the answer lists them.
std::set<std::string> file_paths(const snapshot::Snapshot& snapshot) {
    std::set<std::string> paths;
    for (const auto& file : snapshot.files) paths.insert(file.path);
    return paths;
}

std::set<DiffEdge> edges_of(const snapshot::Snapshot& snapshot) {
    std::set<DiffEdge> edges;
    for (const auto& edge : snapshot.edges) edges.insert(DiffEdge{edge.from, edge.to, edge.label});
    return edges;
}

std::set<DiffSymbol> symbols_of(const snapshot::Snapshot& snapshot) {
    std::set<DiffSymbol> symbols;
    for (const auto& file : snapshot.files) {
        for (const auto& symbol : file.exports) symbols.insert(DiffSymbol{file.path, symbol.name, symbol.kind});
    }
    return symbols;
}

template <class T>
std::vector<T> difference(const std::set<T>& a, const std::set<T>& b) {
    std::vector<T> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// Export (name, kind) pairs and import (source, resolved path) pairs, an
// absent resolved path counting as "".
bool file_changed(const snapshot::FileAnalysis& now, const snapshot::FileAnalysis& before) {
    if (now.exports.size() != before.exports.size() || now.imports.size() != before.imports.size()) return true;
    const auto exports = [](const snapshot::FileAnalysis& file) {
        std::set<std::pair<std::string_view, std::string_view>> pairs;
        for (const auto& symbol : file.exports) pairs.emplace(symbol.name, symbol.kind);
        return pairs;
    };
    if (exports(now) != exports(before)) return true;
    const auto imports = [](const snapshot::FileAnalysis& file) {
        std::set<std::pair<std::string_view, std::string_view>> pairs;
        for (const auto& entry : file.imports) {
            pairs.emplace(entry.source, entry.resolved_path ? std::string_view(*entry.resolved_path) : "");
        }
        return pairs;
    };
    return imports(now) != imports(before);
}

std::vector<std::string> changed_files(const snapshot::Snapshot& current, const snapshot::Snapshot& baseline) {
    // A path listed twice counts by its last file.
    std::unordered_map<std::string_view, const snapshot::FileAnalysis*> before;
    for (const auto& file : baseline.files) before[file.path] = &file;
    std::set<std::string> changed;
    for (const auto& file : current.files) {
        const auto found = before.find(file.path);
        if (found != before.end() && file_changed(file, *found->second)) changed.insert(file.path);
    }
    return {changed.begin(), changed.end()};
}

template <class Item>
protocol::Page<Item> page_of(const std::vector<Item>& items, std::uint64_t offset, std::uint64_t page_size,
                             std::string_view identity, Bucket bucket) {
    return protocol::encode_page_cursor(std::span<const Item>(items), offset, page_size, identity,
                                        kDiffBucketKeys[bucket]);
}

}  // namespace

const std::vector<std::string_view> kDiffBucketKeys{"corvane/diff.edges_added", "corvane/diff.edges_removed",
                                                    "corvane/diff.symbols_added", "corvane/diff.symbols_removed"};

Result<DiffResult, protocol::CursorError> compute_snapshot_diff(const snapshot::Snapshot* baseline,
                                                                const snapshot::Snapshot& current,
                                                                std::string_view since,
                                                                const std::optional<std::string>& cursor,
                                                                std::uint64_t page_size, std::string_view identity) {
    std::array<std::uint64_t, 4> offsets{};
    if (cursor) {
        auto state = protocol::decode_page_cursor(*cursor, identity, kDiffBucketKeys);
        if (!state) return state.take_error();
        const auto named = std::find(kDiffBucketKeys.begin(), kDiffBucketKeys.end(), state->k);
        offsets[static_cast<std::size_t>(named - kDiffBucketKeys.begin())] = state->o;
    }
    const snapshot::Snapshot empty;
    const snapshot::Snapshot& before = baseline != nullptr ? *baseline : empty;

    DiffResult result;
    result.since = std::string(since);
    const auto paths_now = file_paths(current);
    const auto paths_before = file_paths(before);
    result.files_added = difference(paths_now, paths_before);
    result.files_removed = difference(paths_before, paths_now);
    result.files_changed = changed_files(current, before);
    const auto edges_now = edges_of(current);
    const auto edges_before = edges_of(before);
    const auto symbols_now = symbols_of(current);
    const auto symbols_before = symbols_of(before);
    result.edges_added = page_of(difference(edges_now, edges_before), offsets[edges_added], page_size, identity,
                                 edges_added);
    result.edges_removed = page_of(difference(edges_before, edges_now), offsets[edges_removed], page_size, identity,
                                   edges_removed);
    result.symbols_added = page_of(difference(symbols_now, symbols_before), offsets[symbols_added], page_size,
                                   identity, symbols_added);
    result.symbols_removed = page_of(difference(symbols_before, symbols_now), offsets[symbols_removed], page_size,
                                     identity, symbols_removed);
    result.since_marker = snapshot_state::snapshot_marker(current);
    return result;
}

DiffResult reject_unsupported_since(std::string_view since) {
    DiffResult result;
    result.status = "unsupported_since";
    result.since = std::string(since);
    result.hint = "corvane/diff v1 supports `epoch`, `lastScan`, `lastQuery`, and cached `snapshot:*` markers. "
                  "Git-rev diffing or unknown markers (`" +
                  std::string(since) +
                  "`) are staged for v2 — use `corv diff` from the CLI in the meantime.";
    return result;
}

}  // namespace corv::lsp::requests
