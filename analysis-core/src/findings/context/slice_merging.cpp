/*
 * Joins the action and memory slices of several targets and removes what the targets have in
 * common. The append functions only move lists to the end, so repeats remain until the matching
 * normalize function runs. Commands and gates keep their appended order, while tests and memory
 * entries are sorted anew.
 */
#include "findings/context/slice_merging.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>

#include "findings/context/memory_slice.h"
#include "findings/context/pack_list_merging.h"

namespace corv::analyzer::findings {

void append_action_slice(ActionSlice& accumulated, ActionSlice next) {
    append_list(accumulated.next_safe_commands, std::move(next.next_safe_commands));
    append_list(accumulated.verification_gates, std::move(next.verification_gates));
    append_list(accumulated.likely_tests, std::move(next.likely_tests));
}

void dedup_keep_first(std::vector<std::string>& list) {
    std::unordered_set<std::string> seen;
    // The set is captured by reference, so copies of the predicate share it: {"b", "a", "b"}
    // becomes {"b", "a"}.
    std::erase_if(list, [&seen](const std::string& text) { return !seen.insert(text).second; });
}

void normalize_action_slice(ActionSlice& slice) {
    dedup_keep_first(slice.next_safe_commands);
    dedup_keep_first(slice.verification_gates);
    std::sort(slice.likely_tests.begin(), slice.likely_tests.end());
    // std::unique drops only neighbours, hence the sort before it.
    slice.likely_tests.erase(std::unique(slice.likely_tests.begin(), slice.likely_tests.end()), slice.likely_tests.end());
}

void append_memory_slice(MemorySlice& accumulated, MemorySlice next) {
    append_list(accumulated.entries, std::move(next.entries));
    append_list(accumulated.source_chunks, std::move(next.source_chunks));
}

void normalize_memory_slice(MemorySlice& slice) {
    std::vector<MemoryEntry>& entries = slice.entries;
    std::stable_sort(entries.begin(), entries.end(), [](const MemoryEntry& a, const MemoryEntry& b) {
        if (a.relevance != b.relevance) return a.relevance > b.relevance;
        if (a.date != b.date) return a.date > b.date;
        if (a.timestamp.has_value() != b.timestamp.has_value()) return a.timestamp.has_value();
        // Unequal timestamps are both set at this point, since the line above has settled the case
        // where one is missing.
        if (a.timestamp != b.timestamp) return *a.timestamp > *b.timestamp;
        return std::tie(a.session_id, a.kind, a.text) < std::tie(b.session_id, b.kind, b.text);
    });
    // The same intent seen for several targets is listed once, at its best
    // rank, even when entries of other relevance sort between its copies.
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    std::vector<MemoryEntry> kept;
    kept.reserve(entries.size());
    for (MemoryEntry& entry : entries) {
        if (seen.emplace(entry.session_id, entry.kind, entry.text).second) kept.push_back(std::move(entry));
    }
    entries = std::move(kept);
    const std::uint64_t limit = context_memory_limit();
    // Cut after the repeats are gone: with a limit of 3, the entries A, A, B, C leave A, B, C.
    if (entries.size() > limit) entries.resize(limit);
    // Replaces the appended chunks, so those used only by dropped entries disappear; the set sorts
    // the rest.
    std::set<std::string> chunks;
    for (const MemoryEntry& entry : entries) chunks.insert(entry.source_chunk);
    slice.source_chunks.assign(chunks.begin(), chunks.end());
}

}  // namespace corv::analyzer::findings
