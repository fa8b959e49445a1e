/*
 * Checks the cursor, picks the branch for the requested scope, collects that scope's data from the
 * snapshot and wraps it in an answer of scope, items and summary. The items value is itself a page
 * envelope, with the scope's own totals and its list inside `data`. Counts and severity are taken
 * from the full findings, while the list is first cut to the limit and then paged. The `all` scope
 * runs the same collectors and merges their rows into one list.
 */
#include "language-server/src/follow/follow_query.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "language-server/src/findings_summary/findings_summary.h"
#include "language-server/src/follow/follow_views.h"
#include "language-server/src/protocol/param_values.h"

namespace corv::lsp::follow {

namespace {

using nlohmann::json;

constexpr std::string_view kPipelinesNote =
    "structural pipeline view from snapshot bridges; run `corv pipelines` for full ghost/orphan/race analysis";
constexpr std::string_view kTraceMessage =
    "scope `trace` is not implemented in corvane-lsp yet — request the same data via `corv trace` for now";

// Where the requested page starts, how large it is and whom the cursor belongs to. The identity is
// only a view, so the caller's text must outlive the query.
struct Paging {
    std::uint64_t offset = 0;
    std::uint64_t page_size = 0;
    std::string_view identity;
};

// Gives data that has no list to page the same envelope as paged results, so a client reads both
// alike.
json single_page(json data) {
    return {{"chunk", 0}, {"total_chunks", 1}, {"next_cursor", nullptr}, {"data", std::move(data)}};
}

// The first `limit` of `items`, the page at the offset under `key` of `data`.
json paged(json data, std::string_view key, std::vector<json> items, std::uint64_t limit, const Paging& paging) {
    // The cut comes before paging, so the chunk count covers only what is left: with a limit of
    // 25, 40 items page as 25.
    if (items.size() > limit) items.resize(limit);
    protocol::Page<json> page = protocol::encode_page_cursor<json>(items, paging.offset, paging.page_size,
                                                                   paging.identity, kFollowBucket);
    data[std::string(key)] = json(std::move(page.data));
    // The last page carries an explicit null cursor instead of leaving the key out.
    json cursor = page.next_cursor ? json(*page.next_cursor) : json(nullptr);
    return {{"chunk", page.chunk}, {"total_chunks", page.total_chunks}, {"next_cursor", std::move(cursor)},
            {"data", std::move(data)}};
}

std::vector<json> as_items(const std::vector<std::string>& texts) { return {texts.begin(), texts.end()}; }

json cycle_counts(const findings_summary::FindingsSummary& summary) {
    return {{"total", summary.cycles}, {"high_risk", summary.cycles_breaking}, {"structural", summary.cycles_structural}};
}

// The count also decides the severity, so it has to be the scope's full number and not the length
// of the page.
json answer(std::string_view scope, json items, std::uint64_t count) {
    return {{"scope", scope}, {"items", std::move(items)}, {"summary", {{"count", count}, {"severity", severity_band(count)}}}};
}

// Keeps the shape of a normal answer, with an empty list as data, a zero count and the lowest
// severity, and adds the message to the summary.
json message_answer(std::string_view scope, std::string message) {
    return {{"scope", scope},
            {"items", single_page(json::array())},
            {"summary", {{"count", 0}, {"severity", "low"}, {"message", std::move(message)}}}};
}

void append_entries(std::vector<json>& entries, std::string_view scope, const std::vector<json>& items,
                    std::uint64_t limit) {
    // The limit holds for this scope alone; with 25 and 40 items, 25 rows are added whatever the
    // other scopes contribute.
    const std::size_t kept = std::min<std::uint64_t>(items.size(), limit);
    for (std::size_t index = 0; index < kept; ++index) entries.push_back({{"scope", scope}, {"item", items[index]}});
}

json all_scopes(const snapshot::Snapshot& snapshot, const std::filesystem::path& root, std::uint64_t limit,
                const Paging& paging) {
    const findings_summary::FindingsSummary summary = findings_summary::snapshot_dead_exports(snapshot, root);
    const std::vector<json> hotspots = collect_hotspots(snapshot.edges);
    const CommandView commands = collect_command_view(snapshot.command_bridges);
    const EventView events = collect_event_view(snapshot.event_bridges);
    const PipelineView pipelines = collect_pipeline_view(snapshot);

    // Cycles enter as a single row of counts, which the limit does not touch; the other scopes
    // follow with one row per item.
    std::vector<json> entries{{{"scope", "cycles"}, {"item", cycle_counts(summary)}}};
    append_entries(entries, "dead", as_items(summary.top_dead_files), limit);
    append_entries(entries, "twins", as_items(summary.top_twins), limit);
    append_entries(entries, "hotspots", hotspots, limit);
    append_entries(entries, "commands", commands.items, limit);
    append_entries(entries, "events", events.items, limit);
    append_entries(entries, "pipelines", pipelines.items, limit);

    // These are sizes before the limit. An event with emitters but no listeners adds to `events`
    // as a bridge and again to `pipelines` as an issue.
    const json totals = {{"cycles", summary.cycles},
                         {"dead", summary.dead},
                         {"twins", summary.twin_groups},
                         {"hotspots", hotspots.size()},
                         {"commands", snapshot.command_bridges.size()},
                         {"events", snapshot.event_bridges.size()},
                         {"pipelines", pipelines.issues}};
    std::uint64_t count = 0;
    // Iterating a JSON object yields its values, so this adds up the totals: 2 cycles, 3 dead and
    // 1 hotspot give 6, which is medium.
    for (const auto& total : totals) count += total.get<std::uint64_t>();
    // Every entry is already one scope's first `limit`; the whole list pages.
    const std::uint64_t whole = entries.size();
    return answer("all", paged({{"scope_totals", totals}}, "items", std::move(entries), whole, paging), count);
}

}  // namespace

std::string_view severity_band(std::uint64_t count) {
    // Tested from the top down, so each test needs only a lower bound: 20 fails here and is medium
    // by the next line.
    if (count >= 21) return "high";
    if (count >= 5) return "medium";
    return "low";
}

Result<json, protocol::CursorError> run_follow_query(const snapshot::Snapshot& snapshot,
                                                    const std::filesystem::path& root, const json& params,
                                                    std::uint64_t page_size, std::string_view identity) {
    // Throws when the scope is missing or not a string, so the parameters must have been validated
    // before the call.
    const std::string scope = params.at("scope").get<std::string>();
    const std::uint64_t limit = protocol::optional_count(params, "limit").value_or(kDefaultFollowLimit);
    Paging paging{0, page_size, identity};
    // Without a cursor the offset stays 0. Neither scope nor limit is handed to the cursor code,
    // so a request for the next page has to repeat both.
    if (const std::optional<std::string> cursor = protocol::optional_text(params, "cursor")) {
        auto state = protocol::decode_page_cursor(*cursor, identity, kFollowBucket);
        if (!state) return state.take_error();
        paging.offset = state->o;
    }

    if (scope == "cycles") {
        const auto summary = findings_summary::snapshot_dead_exports(snapshot, root);
        return answer(scope, single_page(cycle_counts(summary)), summary.cycles);
    }
    if (scope == "dead") {
        const auto summary = findings_summary::snapshot_dead_exports(snapshot, root);
        json data = {{"total", summary.dead},
                     {"high_confidence", summary.dead_high},
                     {"low_confidence", summary.dead - summary.dead_high}};
        // The list holds the few top files of the summary, so a larger limit adds nothing, while
        // the count still covers all dead exports.
        return answer(scope, paged(std::move(data), "top_files", as_items(summary.top_dead_files), limit, paging),
                      summary.dead);
    }
    if (scope == "twins") {
        const auto summary = findings_summary::snapshot_dead_exports(snapshot, root);
        return answer(scope, paged({{"total", summary.twin_groups}}, "top_groups", as_items(summary.top_twins), limit, paging),
                      summary.twin_groups);
    }
    if (scope == "hotspots") {
        std::vector<json> items = collect_hotspots(snapshot.edges);
        // Read before the list is moved into the page and cut there.
        const std::uint64_t total = items.size();
        return answer(scope, paged({{"total", total}, {"threshold", kHotspotThreshold}}, "items", std::move(items), limit, paging),
                      total);
    }
    if (scope == "commands") {
        CommandView view = collect_command_view(snapshot.command_bridges);
        json data = {{"total", view.total}, {"unhandled", view.unhandled}, {"uncalled", view.uncalled}};
        // Severity follows the number of commands, not how many of them are unhandled or uncalled.
        return answer(scope, paged(std::move(data), "items", std::move(view.items), limit, paging), view.total);
    }
    if (scope == "events") {
        EventView view = collect_event_view(snapshot.event_bridges);
        json data = {{"total", view.total},
                     {"ghost_emits", view.ghost_emits},
                     {"orphan_listeners", view.orphan_listeners},
                     {"fe_sync", view.fe_sync}};
        return answer(scope, paged(std::move(data), "items", std::move(view.items), limit, paging), view.total);
    }
    if (scope == "pipelines") {
        PipelineView view = collect_pipeline_view(snapshot);
        json data = {{"event_total", view.event_total},
                     {"command_total", snapshot.command_bridges.size()},
                     {"event_issues", view.event_issues},
                     {"note", kPipelinesNote}};
        // The count is the number of issues, whereas the list also holds events without one, so it
        // can be longer than the count says.
        return answer(scope, paged(std::move(data), "items", std::move(view.items), limit, paging), view.issues);
    }
    if (scope == "all") return all_scopes(snapshot, root, limit, paging);
    if (scope == "trace") return message_answer(scope, std::string(kTraceMessage));
    return message_answer(scope, "unknown scope `" + scope +
                                     "` — supported: cycles, dead, twins, hotspots, trace, commands, events, pipelines, all");
}

}  // namespace corv::lsp::follow
