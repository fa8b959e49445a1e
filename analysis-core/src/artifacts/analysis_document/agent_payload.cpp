/*
 * Writes the short JSON form of one root's document directly to the writer: scalar facts and the
 * limits, then a summary of counts, then the issue lists cut to those limits. The totals come from
 * shown_sections and command_counts, which the full document uses too, so both forms agree on
 * them. Pipeline lists are looked up once as pointers that may be null, and serve both the counts
 * and the items. Object keys are emitted in alphabetical order by the order of the calls alone, so
 * a new key has to be placed by hand.
 */
#include "artifacts/analysis_document/agent_payload.h"

#include <algorithm>

#include "artifacts/analysis_document/document_sections.h"
#include "artifacts/analysis_document/location_json.h"
#include "common/json/value_writer.h"

namespace corv::analyzer {
namespace {

// The key is written in every case, so items of one list share the same members. An item that is
// not an object, or has no such member, gets null instead of a shorter object.
void write_member_or_null(json::Writer& w, const nlohmann::json& item, std::string_view name) {
    w.key(name);
    if (item.is_object()) {
        const auto found = item.find(std::string(name));
        if (found != item.end()) {
            json::write_value(w, *found);
            return;
        }
    }
    w.null();
}

// The limit applies to each list on its own, not to the joined array: with a limit of 20, 30
// ghosts and 5 orphans give 25 items, ghosts first. The `type` member is what tells the two kinds
// apart. A null list adds nothing, and the array is still written, empty if need be.
void write_event_items(json::Writer& w, const nlohmann::json* ghosts, const nlohmann::json* orphans,
                       std::uint64_t limit) {
    w.begin_array();
    if (ghosts != nullptr) {
        // The type is named because the limit and size() can be different integer types, which
        // std::min would not deduce. The count never exceeds the list's size, so the indexing
        // below stays in range.
        const std::size_t count = std::min<std::uint64_t>(limit, ghosts->size());
        for (std::size_t i = 0; i < count; ++i) {
            w.begin_object();
            write_member_or_null(w, (*ghosts)[i], "line");
            write_member_or_null(w, (*ghosts)[i], "name");
            write_member_or_null(w, (*ghosts)[i], "path");
            w.key("type");
            w.string("ghost_event");
            w.end_object();
        }
    }
    if (orphans != nullptr) {
        const std::size_t count = std::min<std::uint64_t>(limit, orphans->size());
        for (std::size_t i = 0; i < count; ++i) {
            w.begin_object();
            write_member_or_null(w, (*orphans)[i], "awaited");
            write_member_or_null(w, (*orphans)[i], "line");
            write_member_or_null(w, (*orphans)[i], "name");
            write_member_or_null(w, (*orphans)[i], "path");
            w.key("type");
            w.string("orphan_listener");
            w.end_object();
        }
    }
    w.end_array();
}

// A shorter entry than the one in the full document's ranked list: files, packages, reason,
// severity and the dev counts are left out. A location without a line asks for null here, where
// the full document asks for the line to be omitted.
void write_short_groups(json::Writer& w, const std::vector<const RankedDup*>& ranked, std::uint64_t limit) {
    w.begin_array();
    const std::size_t count = std::min<std::uint64_t>(limit, ranked.size());
    for (std::size_t i = 0; i < count; ++i) {
        const RankedDup& dup = *ranked[i];
        w.begin_object();
        w.key("canonical");
        w.string(dup.canonical);
        w.key("canonicalLine");
        if (dup.canonical_line) {
            w.u64(*dup.canonical_line);
        } else {
            w.null();
        }
        w.key("locations");
        write_dup_locations(w, dup.locations, MissingLine::null);
        w.key("name");
        w.string(dup.name);
        w.key("refactorTargets");
        w.begin_array();
        for (const std::string& target : dup.refactors) w.string(target);
        w.end_array();
        w.key("score");
        w.u64(dup.score);
        w.end_object();
    }
    w.end_array();
}

// Takes the first gaps in the order given and asks for counted literal evidence; the full document
// asks for the listed form from the same function.
void write_short_unused(json::Writer& w, const std::vector<findings::CommandGap>& gaps, std::uint64_t limit) {
    w.begin_array();
    const std::size_t count = std::min<std::uint64_t>(limit, gaps.size());
    for (std::size_t i = 0; i < count; ++i) write_unused_gap(w, gaps[i], LiteralEvidence::counted);
    w.end_array();
}

// pipeline_array gives null for a list that is absent or not an array, and that counts as 0.
std::uint64_t array_size(const nlohmann::json* items) { return items == nullptr ? 0 : items->size(); }

}  // namespace

// `document.inputs` is dereferenced unchecked, so it must be set and still alive. The document is
// only read.
void write_agent_payload(json::Writer& w, const AnalysisDocument& document) {
    const AnalysisInputs& inputs = *document.inputs;
    const ShownSections shown = shown_sections(document);
    const CommandCounts counts = command_counts(document);
    const std::uint64_t items = document.top_items;
    const std::uint64_t dead = document.top_dead_symbols;
    // Barrels and bridges share a raised limit: top_items of 20 gives 50, and 80 stays 80. The
    // raised number is also the one reported under `limits`, so the stated limit is the one used
    // for the cut.
    const std::uint64_t bridges = std::max(items, kMinBridgeItems);
    const nlohmann::json* ghosts = pipeline_array(inputs.pipeline, "events", "ghostEmits");
    const nlohmann::json* orphans = pipeline_array(inputs.pipeline, "events", "orphanListeners");
    // An empty inner name makes the outer member itself the result, so this reads the array at
    // `risks` and not one nested below it.
    const nlohmann::json* risks = pipeline_array(inputs.pipeline, "risks", "");

    w.begin_object();
    w.key("filesAnalyzed");
    w.u64(document.files().size());
    w.key("generatedAt");
    w.string(document.generated_at);
    w.key("git");
    write_git(w, inputs.git);
    w.key("languages");
    w.begin_array();
    for (const std::string& language : document.root.languages) w.string(language);
    w.end_array();
    w.key("limits");
    w.begin_object();
    w.key("barrels");
    w.u64(bridges);
    w.key("bridges");
    w.u64(bridges);
    w.key("topDeadSymbols");
    w.u64(dead);
    w.key("topItems");
    w.u64(items);
    w.end_object();
    w.key("rootDir");
    w.string(document.root.root);
    w.key("schema");
    w.string(inputs.schema_name);
    w.key("schemaVersion");
    w.string(inputs.schema_version);

    w.key("summary");
    w.begin_object();
    w.key("barrels");
    w.begin_object();
    w.key("count");
    w.u64(document.root.barrels.size());
    w.key("mixed");
    w.u64(0);
    w.end_object();
    w.key("clusters");
    w.begin_object();
    w.key("duplicateCount");
    w.u64(shown.cluster_count);
    w.key("maxClusterSize");
    w.u64(shown.largest_group);
    w.end_object();
    w.key("commands");
    w.begin_object();
    w.key("backendHandlers");
    w.u64(counts.backend);
    w.key("frontendCalls");
    w.u64(counts.frontend);
    w.key("missingHandlers");
    w.u64(counts.missing);
    w.key("unusedHandlers");
    w.u64(counts.unused);
    w.end_object();
    w.key("duplicateExports");
    // The length before the cut; the list of the same name under `topIssues` holds at most `items`
    // of them, so a reader can see how many were left out.
    w.u64(shown.ranked.size());
    w.key("dynamicImports");
    w.u64(shown.dynamic_imports);
    w.key("events");
    w.begin_object();
    w.key("ghost");
    w.u64(array_size(ghosts));
    w.key("orphan");
    w.u64(array_size(orphans));
    w.key("risks");
    w.u64(array_size(risks));
    w.end_object();
    w.key("reexportFiles");
    w.u64(document.reexport_file_count);
    w.end_object();

    w.key("topIssues");
    w.begin_object();
    w.key("barrels");
    write_barrel_items(w, document.root.barrels, bridges);
    w.key("bridges");
    write_command_items(w, document.commands, bridges);
    w.key("deadSymbols");
    write_dead_symbols(w, document.dead.symbols, dead);
    w.key("duplicateClusters");
    // No limit is passed here: the clusters are written as shown_sections picked them.
    write_top_clusters(w, shown.top_clusters);
    w.key("duplicateExports");
    write_short_groups(w, shown.ranked, items);
    w.key("events");
    write_event_items(w, ghosts, orphans, items);
    w.key("missingHandlers");
    w.begin_array();
    const std::size_t missing = std::min<std::uint64_t>(items, inputs.missing_handlers.size());
    for (std::size_t i = 0; i < missing; ++i) write_gap(w, inputs.missing_handlers[i]);
    w.end_array();
    w.key("pipelineRisks");
    write_first_items(w, risks, items);
    w.key("unusedHandlers");
    write_short_unused(w, inputs.unused_handlers, items);
    w.end_object();
    w.end_object();
}

}  // namespace corv::analyzer
