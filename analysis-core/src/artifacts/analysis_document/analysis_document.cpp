/*
 * Writes one root's document as JSON, either in full or, if the document's flag says so, as the
 * agent payload. The full form works out the shown sections and the command counts once and hands
 * them to the section writers, so the numbers repeated in several sections agree. Lists from the
 * records are ordered through sorted pointers and the document is never changed, which lets files
 * and symbols be rendered on several threads at once. Object keys come out in sorted order only
 * because the calls are written in that order.
 */
#include "artifacts/analysis_document/analysis_document.h"

#include <algorithm>
#include <unordered_set>

#include "artifacts/analysis_document/agent_payload.h"
#include "artifacts/analysis_document/document_sections.h"
#include "artifacts/analysis_document/location_json.h"
#include "common/json/parallel_array.h"
#include "common/json/value_writer.h"

namespace corv::analyzer {
namespace {

using snapshot::FileAnalysis;

// These words are part of the document's format. The switch has no default, so a compiler can warn
// about an enumerator without a case; only a value outside the four reaches the empty text at the
// end.
std::string_view import_kind_text(snapshot::ImportKind kind) {
    switch (kind) {
        case snapshot::ImportKind::Static: return "static";
        case snapshot::ImportKind::Type: return "type";
        case snapshot::ImportKind::SideEffect: return "side-effect";
        case snapshot::ImportKind::Dynamic: return "dynamic";
    }
    return "";
}

// Kept apart from the import kind: `dynamic` is a word of both, but it lands under
// `resolutionKind` here and under `kind` there.
std::string_view resolution_text(snapshot::ImportResolution resolution) {
    switch (resolution) {
        case snapshot::ImportResolution::Local: return "local";
        case snapshot::ImportResolution::Stdlib: return "stdlib";
        case snapshot::ImportResolution::Dynamic: return "dynamic";
        case snapshot::ImportResolution::Unknown: return "unknown";
    }
    return "";
}

// Sorts pointers, so the const records keep their scanned order and nothing is copied. Elements
// that compare equal stay in that order too. The view is valid only while `items` lives unchanged.
template <class T, class Less>
std::vector<const T*> sorted_view(const std::vector<T>& items, Less less) {
    std::vector<const T*> view;
    view.reserve(items.size());
    for (const T& item : items) view.push_back(&item);
    std::stable_sort(view.begin(), view.end(), [&](const T* a, const T* b) { return less(*a, *b); });
    return view;
}

template <class T>
bool by_line_then_name(const T& a, const T& b) {
    if (a.line != b.line) return a.line < b.line;
    return a.name < b.name;
}

// The imported symbols keep the order of the record; only the imports themselves are sorted, by
// the caller.
void write_import(json::Writer& w, const snapshot::ImportEntry& entry) {
    w.begin_object();
    w.key("isBareModule");
    w.boolean(entry.is_bare);
    w.key("isTypeChecking");
    w.boolean(entry.is_type_checking);
    w.key("kind");
    w.string(import_kind_text(entry.kind));
    w.key("resolutionKind");
    w.string(resolution_text(entry.resolution));
    w.key("resolvedPath");
    write_optional_text(w, entry.resolved_path);
    w.key("source");
    w.string(entry.source);
    w.key("sourceRaw");
    w.string(entry.source_raw);
    w.key("symbols");
    w.begin_array();
    for (const snapshot::ImportSymbol& symbol : entry.symbols) {
        w.begin_object();
        w.key("alias");
        write_optional_text(w, symbol.alias);
        w.key("name");
        w.string(symbol.name);
        w.end_object();
    }
    w.end_array();
    w.end_object();
}

void write_reexport(json::Writer& w, const snapshot::ReexportEntry& entry) {
    w.begin_object();
    w.key("kind");
    // The variant decides the shape: `names` exists only for a named re-export, as an array of
    // two-element arrays. Every other alternative is written as `star` without that key.
    const auto* named = std::get_if<snapshot::reexport_kind::Named>(&entry.kind);
    w.string(named != nullptr ? "named" : "star");
    if (named != nullptr) {
        w.key("names");
        w.begin_array();
        for (const auto& [first, second] : named->value) {
            w.begin_array();
            w.string(first);
            w.string(second);
            w.end_array();
        }
        w.end_array();
    }
    w.key("resolved");
    write_optional_text(w, entry.resolved);
    w.key("source");
    w.string(entry.source);
    w.end_object();
}

// A symbol without a known line gets null, so the key is present for each export.
void write_export(json::Writer& w, const snapshot::ExportSymbol& symbol) {
    w.begin_object();
    w.key("exportType");
    w.string(symbol.export_type);
    w.key("kind");
    w.string(symbol.kind);
    w.key("line");
    if (symbol.line) {
        w.u64(*symbol.line);
    } else {
        w.null();
    }
    w.key("name");
    w.string(symbol.name);
    w.end_object();
}

// A call writes its generic type, a handler its exposed name.
void write_command_ref(json::Writer& w, const snapshot::CommandRef& ref, bool handler) {
    w.begin_object();
    if (handler) {
        w.key("exposedName");
        write_optional_text(w, ref.exposed_name);
    } else {
        w.key("genericType");
        write_optional_text(w, ref.generic_type);
    }
    w.key("line");
    w.u64(ref.line);
    w.key("name");
    w.string(ref.name);
    w.key("payload");
    write_optional_text(w, ref.payload);
    w.end_object();
}

void write_event(json::Writer& w, const snapshot::EventRef& event) {
    w.begin_object();
    w.key("awaited");
    w.boolean(event.awaited);
    w.key("kind");
    w.string(event.kind);
    w.key("line");
    w.u64(event.line);
    w.key("name");
    w.string(event.name);
    w.key("payload");
    write_optional_text(w, event.payload);
    w.key("rawName");
    write_optional_text(w, event.raw_name);
    w.end_object();
}

// The sorted view is a temporary, which the range-for keeps alive for the whole loop. The writer
// function gets one element at a time and must write exactly one JSON value for it.
template <class T, class Less, class Write>
void write_sorted(json::Writer& w, const std::vector<T>& items, Less less, Write write) {
    w.begin_array();
    for (const T* item : sorted_view(items, less)) write(w, *item);
    w.end_array();
}

// The id is passed in because a record does not hold its own number. Most lists are sorted here,
// but the dynamic imports are written in the record's order.
void write_file(json::Writer& w, const FileAnalysis& file, std::uint64_t id) {
    // Generic so that one comparison serves both imports and re-exports. Two entries with the same
    // source keep their scanned order.
    auto by_source = [](const auto& a, const auto& b) { return a.source < b.source; };
    w.begin_object();
    w.key("commandCalls");
    write_sorted(w, file.command_calls, by_line_then_name<snapshot::CommandRef>,
                 [](json::Writer& out, const snapshot::CommandRef& ref) { write_command_ref(out, ref, false); });
    w.key("commandHandlers");
    write_sorted(w, file.command_handlers, by_line_then_name<snapshot::CommandRef>,
                 [](json::Writer& out, const snapshot::CommandRef& ref) { write_command_ref(out, ref, true); });
    w.key("dynamicImports");
    w.begin_array();
    for (const std::string& source : file.dynamic_imports) w.string(source);
    w.end_array();
    w.key("events");
    w.begin_object();
    w.key("emit");
    write_sorted(w, file.event_emits, by_line_then_name<snapshot::EventRef>, write_event);
    w.key("listen");
    write_sorted(w, file.event_listens, by_line_then_name<snapshot::EventRef>, write_event);
    w.end_object();
    w.key("exports");
    write_sorted(w, file.exports, [](const auto& a, const auto& b) { return a.name < b.name; }, write_export);
    w.key("id");
    w.u64(id);
    w.key("imports");
    write_sorted(w, file.imports, by_source, write_import);
    w.key("isGenerated");
    w.boolean(file.is_generated);
    w.key("isTest");
    w.boolean(file.is_test);
    w.key("kind");
    w.string(file.kind);
    w.key("language");
    w.string(file.language);
    w.key("loc");
    w.u64(file.loc);
    w.key("path");
    w.string(file.path);
    w.key("reexports");
    write_sorted(w, file.reexports, by_source, write_reexport);
    w.end_object();
}

// Numbers given out by order_records start at 1, so 0 in the document means that the path belongs
// to no known record.
std::uint64_t file_id(const AnalysisDocument& document, std::string_view path) {
    const auto found = document.file_ids.find(path);
    return found == document.file_ids.end() ? 0 : found->second;
}

// Arrays with an element per file or per exported name make up most of the
// document: their elements are rendered on the pool. Writing them cannot fail.
template <class Render>
void write_long_array(json::Writer& w, std::size_t count, Render render) {
    // Elements may be rendered at the same time, so `render` must write only to the writer it is
    // given, never to `w`, and may only read what it shares with other elements.
    const Result<void> written = json::write_array_in_parallel(w, count, [&](json::Writer& out, std::size_t index) {
        render(out, index);
        return success();
    });
    (void)written;
}

void write_files(json::Writer& w, const AnalysisDocument& document) {
    std::vector<const FileAnalysis*> listed;
    listed.reserve(document.by_path.size());
    for (const FileAnalysis* file : document.by_path) {
        const auto record = document.records.find(file->path);
        // The records are collected into a vector first because the parallel writer needs the
        // final count and access by index. Going through the index means that a path occurring
        // twice yields its last record each time, under one id.
        if (record != document.records.end()) listed.push_back(record->second);
    }
    write_long_array(w, listed.size(), [&](json::Writer& out, std::size_t index) {
        write_file(out, *listed[index], file_id(document, listed[index]->path));
    });
}

// Entries follow the path order of the files and, within a file, the order of its record. The
// written path is the entry's own, not that of the file it was found through.
void write_payload_casing(json::Writer& w, const AnalysisDocument& document) {
    w.begin_array();
    for (const FileAnalysis* listed : document.by_path) {
        const auto record = document.records.find(listed->path);
        if (record == document.records.end()) continue;
        for (const snapshot::CommandPayloadCasing& casing : record->second->command_payload_casing) {
            w.begin_object();
            w.key("command");
            w.string(casing.command);
            w.key("key");
            w.string(casing.key);
            w.key("line");
            w.u64(casing.line);
            w.key("path");
            w.string(casing.path);
            w.end_object();
        }
    }
    w.end_array();
}

// Ids count from 1 while indexes count from 0: the first occurrence of Foo is `symbol:Foo#1`.
// Clusters refer to occurrences by these ids, so both sides have to build them here, from the same
// index.
std::string occurrence_id(std::string_view name, std::size_t index) {
    return "symbol:" + std::string(name) + "#" + std::to_string(index + 1);
}

// An occurrence whose path has no record is still written, with file id 0 if the path has no
// number either, and with both file flags false.
void write_occurrence(json::Writer& w, const AnalysisDocument& document, const ExportGroup& group, std::size_t k) {
    const ExportOccurrence& occurrence = group.occurrences[k];
    const auto record = document.records.find(occurrence.path);
    const FileAnalysis* file = record == document.records.end() ? nullptr : record->second;
    w.begin_object();
    w.key("exportType");
    w.string(occurrence.export_type);
    w.key("fileId");
    w.u64(file_id(document, occurrence.path));
    w.key("id");
    w.string(occurrence_id(group.name, k));
    w.key("isCanonical");
    // `canonical` is an index into the occurrences: a value of 2 marks the one whose id ends in
    // #3.
    w.boolean(k == group.canonical);
    w.key("isGenerated");
    w.boolean(file != nullptr && file->is_generated);
    w.key("isTestFile");
    w.boolean(file != nullptr && file->is_test);
    w.key("kind");
    w.string(occurrence.kind);
    w.key("line");
    if (occurrence.line) {
        w.u64(*occurrence.line);
    } else {
        w.null();
    }
    w.key("normalizedPath");
    w.string(occurrence.normalized_path);
    w.key("path");
    w.string(occurrence.path);
    w.key("viaReexport");
    w.boolean(false);
    w.end_object();
}

// The symbol's id is the common front part of its occurrence ids, without the # and number.
// Clusters name the same id as `symbolId`, so the two spellings must stay equal.
void write_symbol(json::Writer& w, const AnalysisDocument& document, const ExportGroup& group) {
    w.begin_object();
    w.key("duplicateScore");
    w.u64(group.score);
    w.key("id");
    w.string("symbol:" + std::string(group.name));
    w.key("name");
    w.string(group.name);
    w.key("occurrences");
    w.begin_array();
    for (std::size_t k = 0; k < group.occurrences.size(); ++k) write_occurrence(w, document, group, k);
    w.end_array();
    w.key("publicSurface");
    w.boolean(group.public_surface);
    w.key("reason");
    w.string(export_group_reason(group));
    w.key("severity");
    w.string(group.severity);
    w.end_object();
}

// Covers every export group of the document, while the clusters cover only the groups chosen by
// shown_sections. Cluster ids can thus be looked up here.
void write_symbols(json::Writer& w, const AnalysisDocument& document) {
    const std::vector<ExportGroup>& groups = document.groups.groups;
    write_long_array(w, groups.size(),
                     [&](json::Writer& out, std::size_t index) { write_symbol(out, document, groups[index]); });
}

// Clusters carry ids only; the occurrences behind them, with their paths and lines, are written
// under `symbols`. The order is the one shown_sections gives.
void write_clusters(json::Writer& w, const std::vector<const ExportGroup*>& clusters) {
    w.begin_array();
    for (const ExportGroup* group : clusters) {
        w.begin_object();
        w.key("canonicalOccurrenceId");
        w.string(occurrence_id(group->name, group->canonical));
        w.key("occurrenceIds");
        w.begin_array();
        for (std::size_t k = 0; k < group->occurrences.size(); ++k) w.string(occurrence_id(group->name, k));
        w.end_array();
        w.key("publicSurface");
        w.boolean(group->public_surface);
        w.key("reason");
        w.string(export_group_reason(*group));
        w.key("severity");
        w.string(group->severity);
        w.key("size");
        w.u64(group->occurrences.size());
        w.key("symbolId");
        w.string("symbol:" + std::string(group->name));
        w.key("symbolName");
        w.string(group->name);
        w.end_object();
    }
    w.end_array();
}

void write_string_array(json::Writer& w, const std::vector<std::string>& texts) {
    w.begin_array();
    for (const std::string& text : texts) w.string(text);
    w.end_array();
}

// The plain list and the ranked one below receive the same vector, so their entries match one to
// one and in the same order. Locations without a known line ask for the line to be omitted, unlike
// in the agent payload.
void write_duplicate_exports(json::Writer& w, const std::vector<const RankedDup*>& ranked) {
    w.begin_array();
    for (const RankedDup* dup : ranked) {
        w.begin_object();
        w.key("files");
        write_string_array(w, dup->files);
        w.key("locations");
        write_dup_locations(w, dup->locations, MissingLine::omitted);
        w.key("name");
        w.string(dup->name);
        w.end_object();
    }
    w.end_array();
}

void write_duplicate_exports_ranked(json::Writer& w, const std::vector<const RankedDup*>& ranked) {
    w.begin_array();
    for (const RankedDup* dup : ranked) {
        w.begin_object();
        w.key("canonical");
        w.string(dup->canonical);
        w.key("canonicalLine");
        if (dup->canonical_line) {
            w.u64(*dup->canonical_line);
        } else {
            w.null();
        }
        w.key("devCount");
        w.u64(dup->dev_count);
        w.key("files");
        write_string_array(w, dup->files);
        w.key("isCrossLang");
        w.boolean(dup->is_cross_lang);
        w.key("locations");
        write_dup_locations(w, dup->locations, MissingLine::omitted);
        w.key("name");
        w.string(dup->name);
        w.key("nonDevCount");
        // The key and the field are named differently: `nonDevCount` is filled from `prod_count`.
        w.u64(dup->prod_count);
        w.key("packages");
        write_string_array(w, dup->packages);
        w.key("reason");
        w.string(dup->reason);
        w.key("refactorTargets");
        write_string_array(w, dup->refactors);
        w.key("score");
        w.u64(dup->score);
        w.key("severity");
        // The severity of a ranked duplicate is an enum and needs its name looked up, whereas an
        // export group already holds it as text.
        w.string(findings::name_of(dup->severity));
        w.end_object();
    }
    w.end_array();
}

// With dynamic imports switched off the key still holds an array, just an empty one, so readers
// find the same shape either way.
void write_dynamic_imports(json::Writer& w, const AnalysisDocument& document) {
    w.begin_array();
    if (!document.no_dynamic_imports) {
        for (const auto& [file, sources] : document.root.dynamic_imports) {
            std::unordered_set<std::string_view> seen;
            bool repeated = false;
            // The insert fails for a source already seen, and the flag then stays true: sources a,
            // b, a give false, false, true. The set holds views of the strings in `sources`, which
            // outlive it.
            for (const std::string& source : sources) repeated = !seen.insert(source).second || repeated;
            w.begin_object();
            w.key("file");
            w.string(file);
            w.key("manySources");
            // Strictly more than the limit: a file with exactly kManyDynamicSources sources is not
            // marked.
            w.boolean(sources.size() > kManyDynamicSources);
            w.key("selfImport");
            // The value written under this key is true when a source occurs more than once in the
            // file's list.
            w.boolean(repeated);
            w.key("sources");
            write_string_array(w, sources);
            w.end_object();
        }
    }
    w.end_array();
}

// Repeats parts of the document in the grouping that AI readers use. Shown sections and counts are
// passed in and not worked out again, so these figures equal the ones in the other sections.
void write_ai_views(json::Writer& w, const AnalysisDocument& document, const ShownSections& shown,
                    const CommandCounts& counts) {
    const nlohmann::json& pipeline = document.inputs->pipeline;
    const nlohmann::json* ghosts = pipeline_array(pipeline, "events", "ghostEmits");
    const nlohmann::json* orphans = pipeline_array(pipeline, "events", "orphanListeners");
    w.begin_object();
    w.key("barrels");
    w.begin_object();
    w.key("count");
    w.u64(document.root.barrels.size());
    w.key("items");
    // Passing the list's own size as the limit writes all of it; the agent payload calls the same
    // function with a real limit.
    write_barrel_items(w, document.root.barrels, document.root.barrels.size());
    w.key("mixed");
    w.u64(0);
    w.end_object();
    w.key("ciSummary");
    w.begin_object();
    w.key("duplicateClustersCount");
    w.u64(shown.cluster_count);
    w.key("maxClusterSize");
    w.u64(shown.largest_group);
    w.key("topClusters");
    write_top_clusters(w, shown.top_clusters);
    w.end_object();
    w.key("coverage");
    w.begin_object();
    w.key("backendHandlerCount");
    w.u64(counts.backend);
    w.key("callsWithGenerics");
    w.begin_array();
    for (const nlohmann::json& call : document.root.typed_calls) json::write_value(w, call);
    w.end_array();
    w.key("frontendCommandCount");
    w.u64(counts.frontend);
    w.key("ghostEventCount");
    // A null pointer means that the pipeline holds no such array, which is reported as 0 and not
    // as an error.
    w.u64(ghosts == nullptr ? 0 : ghosts->size());
    w.key("missingCount");
    w.u64(counts.missing);
    w.key("orphanListenerCount");
    w.u64(orphans == nullptr ? 0 : orphans->size());
    w.key("renamedHandlers");
    w.begin_array();
    for (const nlohmann::json& handler : document.root.renamed_handlers) json::write_value(w, handler);
    w.end_array();
    w.key("unusedCount");
    w.u64(counts.unused);
    w.end_object();
    w.key("deadSymbols");
    write_dead_symbols(w, document.dead.symbols, document.dead.symbols.size());
    w.key("defaultExportChains");
    w.begin_array();
    for (const auto& [from, to] : document.chains) {
        w.begin_object();
        w.key("chain");
        w.begin_array();
        w.string(from);
        w.string(to);
        w.end_array();
        w.key("length");
        // Each chain is a single pair of paths, so its length is fixed at 2.
        w.u64(2);
        w.end_object();
    }
    w.end_array();
    w.key("suspiciousBarrels");
    w.begin_array();
    for (const SuspiciousBarrel& item : document.suspicious_barrels) {
        w.begin_object();
        w.key("duplicatesInClusterCount");
        w.u64(item.duplicates_in_cluster);
        w.key("mixed");
        w.boolean(false);
        w.key("module");
        // The entry points to its barrel and does not copy it; the pointer is followed unchecked
        // here and must refer to a barrel that is still alive.
        w.string(item.barrel->module_id);
        w.key("path");
        w.string(item.barrel->path);
        w.key("reexportCount");
        w.u64(item.barrel->reexport_count);
        w.key("targetCount");
        w.u64(item.barrel->targets.size());
        w.end_object();
    }
    w.end_array();
    w.key("tsconfig");
    json::write_value(w, document.root.tsconfig_diagnostics);
    w.end_object();
}

// Writes one entry per command name, with all its sites, in the order of the map.
void write_command_map(json::Writer& w, const snapshot::CommandSiteMap& map) {
    w.begin_array();
    for (const auto& [name, sites] : map) write_command_entry(w, name, sites);
    w.end_array();
}

// Lists the missing and the unused handlers in full, with their details. The `tauri_analysis`
// section repeats the same gaps by name only.
void write_commands(json::Writer& w, const AnalysisDocument& document) {
    const AnalysisInputs& inputs = *document.inputs;
    w.begin_object();
    w.key("backend");
    write_command_map(w, inputs.backend_commands);
    w.key("frontend");
    write_command_map(w, inputs.frontend_commands);
    w.key("missingHandlers");
    w.begin_array();
    for (const findings::CommandGap& gap : inputs.missing_handlers) write_gap(w, gap);
    w.end_array();
    w.key("payloadCasing");
    write_payload_casing(w, document);
    w.key("unusedHandlers");
    w.begin_array();
    for (const findings::CommandGap& gap : inputs.unused_handlers) write_unused_gap(w, gap, LiteralEvidence::listed);
    w.end_array();
    w.end_object();
}

// One name per gap, in the given order and without removing repeats.
void write_gap_names(json::Writer& w, const std::vector<findings::CommandGap>& gaps) {
    w.begin_array();
    for (const findings::CommandGap& gap : gaps) w.string(gap.name);
    w.end_array();
}

// Plain unsigned subtraction would wrap to a huge number when b is larger; this gives 0 instead: 5
// and 3 give 2, 3 and 5 give 0.
std::uint64_t floored_difference(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

void write_tauri_analysis(json::Writer& w, const AnalysisDocument& document, const CommandCounts& counts) {
    const AnalysisInputs& inputs = *document.inputs;
    w.begin_object();
    w.key("coverage");
    w.begin_object();
    w.key("missing_handler");
    w.u64(counts.missing);
    w.key("ok");
    // What is left of the names after all three kinds of gap: 10 names with 2 missing, 1
    // unregistered and 3 unused leave 4. If a name were counted in more than one kind, the sum
    // could pass the number of names, and the floor keeps the result at 0.
    w.u64(floored_difference(counts.names, counts.missing + counts.unregistered + counts.unused));
    w.key("unregistered_handler");
    w.u64(counts.unregistered);
    w.key("unused_handler");
    w.u64(counts.unused);
    w.end_object();
    w.key("missing_handlers");
    write_gap_names(w, inputs.missing_handlers);
    w.key("registered");
    // Handlers minus the unregistered ones: 8 handlers of which 3 are unregistered give 5.
    w.u64(floored_difference(counts.backend, counts.unregistered));
    w.key("total_calls");
    w.u64(counts.frontend);
    w.key("total_handlers");
    w.u64(counts.backend);
    w.key("unregistered_handlers");
    write_gap_names(w, inputs.unregistered_handlers);
    w.key("unused_handlers");
    write_gap_names(w, inputs.unused_handlers);
    w.end_object();
}

// Both derived values are found before the first key is written and live until the object is
// closed; the sections below borrow them and the lists inside them.
void write_full_document(json::Writer& w, const AnalysisDocument& document) {
    const ShownSections shown = shown_sections(document);
    const CommandCounts counts = command_counts(document);
    const AnalysisInputs& inputs = *document.inputs;
    w.begin_object();
    w.key("aiViews");
    write_ai_views(w, document, shown, counts);
    w.key("barrels");
    write_barrel_items(w, document.root.barrels, document.root.barrels.size());
    w.key("clusters");
    write_clusters(w, shown.clusters);
    w.key("commands");
    write_commands(w, document);
    w.key("commands2");
    // Not a copy of `commands`: that section writes the call and handler maps separately, while
    // these are the document's merged command entries, each built against the gap names.
    write_command_items(w, document.commands, document.commands.size());
    w.key("duplicateExports");
    write_duplicate_exports(w, shown.ranked);
    w.key("duplicateExportsRanked");
    write_duplicate_exports_ranked(w, shown.ranked);
    w.key("dynamicImports");
    write_dynamic_imports(w, document);
    w.key("files");
    write_files(w, document);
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
    w.key("pipeline");
    json::write_value(w, inputs.pipeline);
    w.key("reexportCascades");
    w.begin_array();
    for (const auto& [from, to] : document.root.reexport_cascades) {
        w.begin_object();
        w.key("from");
        w.string(from);
        w.key("to");
        w.string(to);
        w.end_object();
    }
    w.end_array();
    w.key("root");
    w.string(document.root.root);
    w.key("rootDir");
    // The same value as under `root`; readers may use either key.
    w.string(document.root.root);
    w.key("schema");
    w.string(inputs.schema_name);
    w.key("schemaVersion");
    w.string(inputs.schema_version);
    w.key("symbols");
    write_symbols(w, document);
    w.key("tauri_analysis");
    write_tauri_analysis(w, document, counts);
    w.end_object();
}

}  // namespace

// The result points into `pipeline` and is valid only as long as that value lives unchanged. Names
// `events` and `ghostEmits` read the array nested in `events`; `risks` with an empty inner name
// reads the outer member itself. Any mismatch in shape gives null, never an exception, so callers
// need only one check.
const nlohmann::json* pipeline_array(const nlohmann::json& pipeline, std::string_view outer, std::string_view inner) {
    if (!pipeline.is_object()) return nullptr;
    const auto first = pipeline.find(std::string(outer));
    if (first == pipeline.end()) return nullptr;
    const nlohmann::json* value = &*first;
    if (!inner.empty()) {
        if (!value->is_object()) return nullptr;
        const auto second = value->find(std::string(inner));
        if (second == value->end()) return nullptr;
        value = &*second;
    }
    // A member that exists but is not an array is treated like an absent one, which lets callers
    // use size() and indexes without a further test.
    return value->is_array() ? value : nullptr;
}

// Expects a finished document: the sorted records, file numbers, export groups and chains must
// already be filled, since nothing here computes them.
void write_analysis_document(json::Writer& writer, const AnalysisDocument& document) {
    if (document.agent_payload) {
        write_agent_payload(writer, document);
    } else {
        write_full_document(writer, document);
    }
}

// Builds the whole text in memory, without a closing line feed; the JSON-lines mode adds its own.
// The string is declared before the writer because the writer refers to it.
std::string analysis_document_text(const AnalysisDocument& document, json::Style style) {
    std::string text;
    json::Writer writer(text, style);
    write_analysis_document(writer, document);
    return text;
}

}  // namespace corv::analyzer
