/*
 * Reduces two snapshots to sorted, duplicate-free lists of paths, edges and exports, and takes set
 * differences in both directions. The cursor is decoded before any of that, so one that does not
 * decode ends the call early; a good one moves the offset of a single delta list and leaves the
 * other three on their first page. File lists are copied out whole, while the delta lists pass
 * through one template that makes strings only for the rows of its page. No result is kept between
 * calls, so asking for a further page repeats the comparison.
 */
#include "language-server/src/requests/snapshot_diff.h"

#include <algorithm>
#include <array>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "language-server/src/snapshot/diff_baselines.h"

namespace corv::lsp::requests {

namespace {

// The enumerators index both `kDiffBucketKeys` and the `offsets` array in `compute_snapshot_diff`.
// A new or moved bucket needs its key at the same position and room in that array.
enum Bucket : std::size_t { edges_added, edges_removed, symbols_added, symbols_removed };

// Views into the snapshots, which outlive the comparison: nothing is
// copied until a page is cut.
using Triple = std::tuple<std::string_view, std::string_view, std::string_view>;

// Both steps matter to `difference`: `std::set_difference` needs sorted input, and it counts
// repeats. A path listed twice now and once before would otherwise come out as added.
template <class T>
std::vector<T> sorted_unique(std::vector<T> items) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

std::vector<std::string_view> file_paths(const snapshot::Snapshot& snapshot) {
    std::vector<std::string_view> paths;
    paths.reserve(snapshot.files.size());
    for (const auto& file : snapshot.files) paths.emplace_back(file.path);
    return sorted_unique(std::move(paths));
}

// The label is part of an edge's identity, so an edge that only changes its label appears once as
// removed and once as added.
std::vector<Triple> edges_of(const snapshot::Snapshot& snapshot) {
    std::vector<Triple> edges;
    edges.reserve(snapshot.edges.size());
    for (const auto& edge : snapshot.edges) edges.emplace_back(edge.from, edge.to, edge.label);
    return sorted_unique(std::move(edges));
}

// Only exports count here. The kind belongs to the identity, so an export that keeps its name but
// changes kind is both a removal and an addition.
std::vector<Triple> symbols_of(const snapshot::Snapshot& snapshot) {
    std::vector<Triple> symbols;
    for (const auto& file : snapshot.files) {
        for (const auto& symbol : file.exports) symbols.emplace_back(file.path, symbol.name, symbol.kind);
    }
    return sorted_unique(std::move(symbols));
}

// Keeps what `a` has and `b` lacks, so the argument order sets the direction: {x, y, z} against
// {y, w} gives {x, z}. Both inputs must come from `sorted_unique`.
template <class T>
std::vector<T> difference(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

std::vector<std::string> owned(const std::vector<std::string_view>& views) { return {views.begin(), views.end()}; }

// Export (name, kind) pairs and import (source, resolved path) pairs, an
// absent resolved path counting as "".
bool file_changed(const snapshot::FileAnalysis& now, const snapshot::FileAnalysis& before) {
    // The sets below drop repeats, so the raw counts are compared first: importing the same pair a
    // second time is a change. Reordering alone is not, nor is an edit that leaves exports and
    // imports as they were.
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
            // The explicit view keeps both arms of the conditional a `string_view`. With a plain
            // `std::string` arm the result would be a temporary, and the set would hold a view of
            // freed text.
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
    std::vector<std::string_view> changed;
    for (const auto& file : current.files) {
        // A path the baseline lacks is skipped, since it is already reported in `files_added`.
        const auto found = before.find(file.path);
        if (found != before.end() && file_changed(file, *found->second)) changed.emplace_back(file.path);
    }
    // When the current snapshot lists a path twice, each listing is compared with the same
    // baseline entry; one difference is enough, and the path is still reported once.
    return owned(sorted_unique(std::move(changed)));
}

// The page of `triples` as records of `Item` ({from, to, label} or {file, name, kind}).
template <class Item>
protocol::Page<Item> page_of(const std::vector<Triple>& triples, std::uint64_t offset, std::uint64_t page_size,
                             std::string_view identity, Bucket bucket) {
    auto views = protocol::encode_page_cursor(std::span<const Triple>(triples), offset, page_size, identity,
                                              kDiffBucketKeys[bucket]);
    protocol::Page<Item> page{{}, views.chunk, views.total_chunks, std::move(views.next_cursor)};
    // The fields are filled by position, so the member order of `Item` must match the order in
    // which `edges_of` and `symbols_of` build their triples.
    for (const auto& [a, b, c] : views.data) page.data.push_back(Item{std::string(a), std::string(b), std::string(c)});
    return page;
}

}  // namespace

// Listed in the order of `Bucket`. A cursor carries one of these keys to say which delta list it
// continues.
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
        // A cursor holding the `symbols_added` key and offset 200 gives {0, 0, 200, 0}. The index
        // relies on decoding to accept only keys from the list it was given.
        offsets[static_cast<std::size_t>(named - kDiffBucketKeys.begin())] = state->o;
    }
    // Lives as long as the function because `before` may refer to it. Without a baseline all
    // current files, edges and exports count as added, and the removed and changed lists stay
    // empty.
    const snapshot::Snapshot empty;
    const snapshot::Snapshot& before = baseline != nullptr ? *baseline : empty;

    DiffResult result;
    result.since = std::string(since);
    const auto paths_now = file_paths(current);
    const auto paths_before = file_paths(before);
    result.files_added = owned(difference(paths_now, paths_before));
    result.files_removed = owned(difference(paths_before, paths_now));
    result.files_changed = changed_files(current, before);
    const auto edges_now = edges_of(current);
    const auto edges_before = edges_of(before);
    const auto symbols_now = symbols_of(current);
    const auto symbols_before = symbols_of(before);
    result.edges_added = page_of<DiffEdge>(difference(edges_now, edges_before), offsets[edges_added], page_size,
                                           identity, edges_added);
    result.edges_removed = page_of<DiffEdge>(difference(edges_before, edges_now), offsets[edges_removed], page_size,
                                             identity, edges_removed);
    result.symbols_added = page_of<DiffSymbol>(difference(symbols_now, symbols_before), offsets[symbols_added],
                                               page_size, identity, symbols_added);
    result.symbols_removed = page_of<DiffSymbol>(difference(symbols_before, symbols_now), offsets[symbols_removed],
                                                 page_size, identity, symbols_removed);
    // The marker names the current side of the comparison, not the baseline.
    result.since_marker = snapshot_state::snapshot_marker(current);
    return result;
}

// The refusal is an ordinary result with its own status rather than an error. The lists stay
// empty, `since_marker` is left out, and the refused value is echoed in both `since` and the hint.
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
