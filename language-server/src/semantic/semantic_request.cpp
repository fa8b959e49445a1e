/*
 * Answers one semantic query by scope: a file is collected on the spot, a symbol gets a fixed
 * refusal, and a project is gathered over the snapshot's files. Project facts go through
 * ProjectFactsCache, where a miss leads to gathering and then storing, so a later page with the
 * same snapshot, identity and kinds can reuse the shared result. The cursor then picks which
 * dispatch edges are copied into the answer. Cached facts are const and shared, so concurrent
 * requests can read them without holding the cache's lock.
 */
#include "language-server/src/semantic/semantic_request.h"

#include <algorithm>
#include <span>
#include <utility>

#include "findings/context/runtime_slice.h"
#include "language-server/src/protocol/page_cursor.h"
#include "language-server/src/protocol/param_values.h"

namespace corv::lsp::semantic {

namespace {

using nlohmann::json;

constexpr std::string_view kSymbolHint =
    "corvane/semantic v1 supports scope=file and scope=project. Pass scope=file with target=<symbol's containing "
    "file> instead.";

jsonrpc::ResponseError invalid(std::string message) {
    return {jsonrpc::kInvalidParams, std::move(message), std::nullopt};
}

// Two pointers share an owner when neither orders before the other. Comparing owners instead of
// addresses matters because a new snapshot could be allocated where a freed one stood. The expired
// check also keeps an empty weak pointer from matching a null snapshot.
bool same_snapshot(const std::weak_ptr<const snapshot::Snapshot>& known,
                   const std::shared_ptr<const snapshot::Snapshot>& snapshot) {
    return !known.expired() && !known.owner_before(snapshot) && !snapshot.owner_before(known);
}

std::shared_ptr<const SemanticFacts> gather_project(const snapshot::Snapshot& snapshot,
                                                    const ProjectFactsCache::Kinds& kinds,
                                                    const concurrency::CancelFlag& cancel) {
    auto merged = std::make_shared<SemanticFacts>();
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        // Checked before each file, so a raised flag costs at most the file in progress. Null
        // means cancelled; a project without facts gives a non-null, empty result.
        if (cancel.raised()) return nullptr;
        analyzer::findings::append_runtime_slice(*merged, file_semantic_facts(snapshot, file.path, kinds));
    }
    // Repeats are dropped once, after the merge, because the same fact can arrive from different
    // files.
    drop_repeated_facts(*merged);
    return merged;
}

}  // namespace

std::shared_ptr<const SemanticFacts> ProjectFactsCache::find(const std::shared_ptr<const snapshot::Snapshot>& snapshot,
                                                             std::string_view identity, const Kinds& kinds) const {
    std::lock_guard lock(mutex_);
    for (const Entry& entry : entries_) {
        if (same_snapshot(entry.snapshot, snapshot) && entry.identity == identity && entry.kinds == kinds) {
            return entry.facts;
        }
    }
    return nullptr;
}

void ProjectFactsCache::store(const std::shared_ptr<const snapshot::Snapshot>& snapshot, std::string identity,
                              Kinds kinds, std::shared_ptr<const SemanticFacts> facts) {
    std::lock_guard lock(mutex_);
    // Expired entries go first, so a dead snapshot does not push out a live one. With four live
    // entries, a fifth store then removes the one at the front, which is the oldest stored; a find
    // does not renew an entry's place.
    std::erase_if(entries_, [](const Entry& entry) { return entry.snapshot.expired(); });
    if (entries_.size() >= kEntries) entries_.erase(entries_.begin());
    entries_.push_back({snapshot, std::move(identity), std::move(kinds), std::move(facts)});
}

json reject_symbol_scope(const json& target) {
    json answer = {{"status", "symbol_scope_unimplemented"},
                   {"hint", kSymbolHint},
                   {"scope", "symbol"},
                   {"data", semantic_data_json({})},
                   {"pagination", {{"chunk", 0}, {"total_chunks", 0}}}};
    if (target.is_string()) answer["target"] = target;
    return answer;
}

Result<json, jsonrpc::ResponseError> run_semantic_query(const std::shared_ptr<const snapshot::Snapshot>& snapshot,
                                                       const json& params, std::uint64_t page_size,
                                                       std::string_view identity, ProjectFactsCache& cache,
                                                       const concurrency::CancelFlag& cancel) {
    // Throws when scope is missing or not a string, so params must already be decoded.
    const std::string scope = params.at("scope").get<std::string>();
    const json target = params.value("target", json(nullptr));
    const ProjectFactsCache::Kinds kinds = wanted_semantic_kinds(params.value("kinds", json(nullptr)));
    if (scope == "symbol") return reject_symbol_scope(target);
    if (scope == "file") {
        if (!target.is_string()) return invalid("corvane/semantic scope=file requires a target file path");
        // A file's answer is never paged: it is chunk 0 of 1, and page_size and any cursor are
        // ignored.
        return json{{"status", "ok"},
                    {"scope", "file"},
                    {"target", target},
                    {"data", semantic_data_json(file_semantic_facts(*snapshot, target.get<std::string>(), kinds))},
                    {"pagination", {{"chunk", 0}, {"total_chunks", 1}}}};
    }
    if (scope != "project") return invalid("corvane/semantic unknown scope: `" + scope + "` (use file|symbol|project)");

    std::shared_ptr<const SemanticFacts> facts = cache.find(snapshot, identity, kinds);
    if (!facts) {
        // A cancelled gathering returns before the store, so partial facts never reach later
        // requests.
        facts = gather_project(*snapshot, kinds, cancel);
        // The gateway answers "Request cancelled" for a raised flag.
        if (!facts) return json(nullptr);
        cache.store(snapshot, std::string(identity), kinds, facts);
    }
    std::uint64_t offset = 0;
    if (const std::optional<std::string> cursor = protocol::optional_text(params, "cursor")) {
        // Decoding gets the same identity and bucket that encode_page_cursor is given below; the
        // two calls must stay in step.
        auto state = protocol::decode_page_cursor(*cursor, identity, kProjectBucket);
        if (!state) return invalid("corvane/semantic cursor decode failed: " + state.error().message);
        offset = state->o;
    }
    protocol::Page<analyzer::findings::PackDispatchEdge> page = protocol::encode_page_cursor(
        std::span(facts->dispatch_edges), offset, page_size, identity, kProjectBucket);
    // Only the first chunk carries the other lists.
    SemanticFacts shown;
    if (page.chunk == 0) {
        shown.idiom_tags = facts->idiom_tags;
        shown.reachability = facts->reachability;
        shown.env_contracts = facts->env_contracts;
        shown.tauri_commands = facts->tauri_commands;
        shown.tauri_events = facts->tauri_events;
        shown.framework_hints = facts->framework_hints;
    }
    // Set for every chunk, so later pages carry edges while their other six lists stay empty.
    shown.dispatch_edges = std::move(page.data);
    json pagination = {{"chunk", page.chunk}, {"total_chunks", page.total_chunks}};
    if (page.next_cursor) pagination["next_cursor"] = *page.next_cursor;
    return json{{"status", "ok"}, {"scope", "project"}, {"data", semantic_data_json(shown)},
                {"pagination", std::move(pagination)}};
}

}  // namespace corv::lsp::semantic
