/*
 * Turns prepared analysis data into JSON by driving a streaming writer, and decides which of the
 * duplicate and import data is shown at all. shown_sections applies the hide options once and
 * hands out pointers into the document, so the document must outlive that view and its lists must
 * not change meanwhile. The writers that take a limit clamp it to the list size and still write an
 * empty array when nothing is left. Nothing here sorts keys, so a new key has to be put at its
 * place in byte order by hand.
 */
#include "artifacts/analysis_document/document_sections.h"

#include <algorithm>

#include "artifacts/analysis_document/location_json.h"
#include "common/json/value_writer.h"

namespace corv::analyzer {
namespace {

// The language comes from the site's own path, so a call site and its handler can carry different
// languages within one command item.
void write_site_object(json::Writer& writer, const snapshot::CommandSite& site) {
    writer.begin_object();
    writer.key("language");
    writer.string(language_for_path(site.path));
    writer.key("line");
    writer.u64(site.line);
    writer.key("path");
    writer.string(site.path);
    writer.key("symbol");
    writer.string(site.name);
    writer.end_object();
}

void write_command_item(json::Writer& writer, const CommandEntry& entry) {
    writer.begin_object();
    writer.key("callSites");
    writer.begin_array();
    for (const snapshot::CommandSite& call : entry.calls) write_site_object(writer, call);
    writer.end_array();
    writer.key("canonicalLocation");
    // A command known only from frontend calls has no handler: the key stays and its value is
    // null, and kind() gives "custom" for the same reason. The pointer leads into the entry's
    // backend list.
    if (const snapshot::CommandSite* canonical = entry.canonical()) {
        write_site_object(writer, *canonical);
    } else {
        writer.null();
    }
    writer.key("kind");
    writer.string(entry.kind());
    writer.key("language");
    writer.string(entry.language);
    writer.key("name");
    writer.string(entry.name);
    writer.key("status");
    writer.string(entry.status);
    writer.end_object();
}

std::string_view confidence_text(findings::GapConfidence confidence) {
    switch (confidence) {
        case findings::GapConfidence::Certain: return "CERTAIN";
        case findings::GapConfidence::High: return "HIGH";
        case findings::GapConfidence::Smell: return "SMELL";
    }
    // Reached only by a value outside the three cases; the confidence would then be written as an
    // empty text.
    return "";
}

}  // namespace

// Needs document.inputs to be set. The names count is not the sum of the two sides, as a name on
// both is joined into one entry: frontend {a, b} and backend {b, c} give 2, 2 and 3.
CommandCounts command_counts(const AnalysisDocument& document) {
    const AnalysisInputs& inputs = *document.inputs;
    return CommandCounts{.frontend = inputs.frontend_commands.size(),
                         .backend = inputs.backend_commands.size(),
                         .missing = inputs.missing_handlers.size(),
                         .unregistered = inputs.unregistered_handlers.size(),
                         .unused = inputs.unused_handlers.size(),
                         .names = document.commands.size()};
}

ShownSections shown_sections(const AnalysisDocument& document) {
    ShownSections shown;
    // With duplicates hidden, the lists stay empty and the two numbers stay 0, so a reader never
    // sees a count without its items.
    if (!document.no_duplicates) {
        for (const RankedDup& dup : document.root.ranked_duplicates) shown.ranked.push_back(&dup);
        for (const ExportGroup& group : document.groups.groups) {
            // A name exported from one place is no duplicate. group_exports_by_name counts
            // clusters with the same test, so this list and cluster_count agree.
            if (group.occurrences.size() >= 2) shown.clusters.push_back(&group);
        }
        shown.top_clusters = document.groups.top_clusters;
        shown.cluster_count = document.groups.cluster_count;
        shown.largest_group = document.groups.largest_group;
    }
    // Hidden imports are reported as 0, the same as a root that has none.
    if (!document.no_dynamic_imports) shown.dynamic_imports = document.root.dynamic_imports.size();
    return shown;
}

// Only an absent text becomes null; a present but empty one is still written as a string.
void write_optional_text(json::Writer& writer, const std::optional<std::string>& text) {
    if (text) {
        writer.string(*text);
    } else {
        writer.null();
    }
}

void write_git(json::Writer& writer, const std::optional<snapshot::GitInfo>& git) {
    // A default GitInfo stands in when there is no git data, so the object and its four keys are
    // written either way.
    const snapshot::GitInfo facts = git.value_or(snapshot::GitInfo{});
    writer.begin_object();
    writer.key("branch");
    write_optional_text(writer, facts.branch);
    writer.key("commit");
    write_optional_text(writer, facts.commit);
    writer.key("repo");
    write_optional_text(writer, facts.owner_repo);
    writer.key("scanId");
    write_optional_text(writer, facts.scan_id);
    writer.end_object();
}

void write_barrel_items(json::Writer& writer, const std::vector<snapshot::BarrelFile>& barrels, std::uint64_t limit) {
    writer.begin_array();
    // The comparison is made in 64 bits, so a large limit is not narrowed first, and the result
    // never exceeds the list size. A limit of 10 with 3 barrels writes 3.
    const std::size_t count = std::min<std::uint64_t>(limit, barrels.size());
    for (std::size_t i = 0; i < count; ++i) {
        const snapshot::BarrelFile& barrel = barrels[i];
        writer.begin_object();
        writer.key("mixed");
        writer.boolean(false);
        writer.key("module");
        writer.string(barrel.module_id);
        writer.key("path");
        writer.string(barrel.path);
        writer.key("reexportCount");
        writer.u64(barrel.reexport_count);
        writer.key("targetCount");
        // The limit cuts barrels, not targets: this count and the array after it cover the
        // barrel's whole target list.
        writer.u64(barrel.targets.size());
        writer.key("targets");
        writer.begin_array();
        for (const std::string& target : barrel.targets) writer.string(target);
        writer.end_array();
        writer.end_object();
    }
    writer.end_array();
}

// The list may already have been cut when the symbols were grouped, so a larger limit here brings
// nothing back. Each symbol's paths are written in full.
void write_dead_symbols(json::Writer& writer, const std::vector<DeadSymbol>& symbols, std::uint64_t limit) {
    writer.begin_array();
    const std::size_t count = std::min<std::uint64_t>(limit, symbols.size());
    for (std::size_t i = 0; i < count; ++i) {
        writer.begin_object();
        writer.key("name");
        writer.string(symbols[i].name);
        writer.key("paths");
        writer.begin_array();
        for (const std::string& path : symbols[i].paths) writer.string(path);
        writer.end_array();
        writer.key("publicSurface");
        writer.boolean(symbols[i].public_surface);
        writer.end_object();
    }
    writer.end_array();
}

void write_top_clusters(json::Writer& writer, const std::vector<const ExportGroup*>& clusters) {
    writer.begin_array();
    for (const ExportGroup* group : clusters) {
        writer.begin_object();
        writer.key("severity");
        // This severity looks at size alone and can differ from the group's own: two exports with
        // the canonical one in index.ts are "high" in ExportGroup::severity but "low" here.
        writer.string(top_cluster_severity(group->occurrences.size()));
        writer.key("size");
        writer.u64(group->occurrences.size());
        writer.key("symbolName");
        writer.string(group->name);
        writer.end_object();
    }
    writer.end_array();
}

void write_command_items(json::Writer& writer, const std::vector<CommandEntry>& entries, std::uint64_t limit) {
    writer.begin_array();
    const std::size_t count = std::min<std::uint64_t>(limit, entries.size());
    for (std::size_t i = 0; i < count; ++i) write_command_item(writer, entries[i]);
    writer.end_array();
}

void write_gap(json::Writer& writer, const findings::CommandGap& gap) {
    writer.begin_object();
    writer.key("locations");
    write_locations(writer, gap.locations);
    writer.key("name");
    writer.string(gap.name);
    writer.end_object();
}

void write_unused_gap(json::Writer& writer, const findings::CommandGap& gap, LiteralEvidence evidence) {
    writer.begin_object();
    // An unset confidence leaves the key out instead of writing null.
    if (gap.confidence) {
        writer.key("confidence");
        writer.string(confidence_text(*gap.confidence));
    }
    writer.key("locations");
    write_locations(writer, gap.locations);
    writer.key("name");
    writer.string(gap.name);
    // Without matches the key is left out in both modes, so the counted form never writes 0.
    if (!gap.string_literal_matches.empty()) {
        writer.key("stringLiteralMatches");
        // The same key holds a number or an array depending on the mode: three matches give 3 when
        // counted and an array of three objects when listed.
        if (evidence == LiteralEvidence::counted) {
            writer.u64(gap.string_literal_matches.size());
        } else {
            writer.begin_array();
            for (const findings::StringLiteralMatch& match : gap.string_literal_matches) {
                writer.begin_object();
                writer.key("context");
                writer.string(match.context);
                writer.key("file");
                writer.string(match.file);
                writer.key("line");
                writer.u64(match.line);
                writer.end_object();
            }
            writer.end_array();
        }
    }
    writer.end_object();
}

// A null pointer gives an empty array. A non-null one must point at a JSON array, because indexing
// a filled object by number throws.
void write_first_items(json::Writer& writer, const nlohmann::json* items, std::uint64_t limit) {
    writer.begin_array();
    if (items != nullptr) {
        const std::size_t count = std::min<std::uint64_t>(limit, items->size());
        for (std::size_t i = 0; i < count; ++i) json::write_value(writer, (*items)[i]);
    }
    writer.end_array();
}

}  // namespace corv::analyzer
