/*
 * Renders one twins report either as text for reading or as a single JSON object. Both entry
 * points only read the report and append to one string, section by section, through helpers for
 * each kind of finding. The text passes strings from the scanned code through visible and leaves
 * out most empty sections, whereas the JSON hands the raw strings to its writer and has the same
 * top-level keys for each report. Language classes and route severity are worked out here during
 * rendering, by the rules of twin_language and route_twins.
 */
#include "findings/twins/twins_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <string_view>

#include "common/json/value_writer.h"
#include "common/json/writer.h"
#include "common/text/unicode.h"
#include "findings/barrels/barrel_chaos_printer.h"
#include "findings/twins/twin_language.h"
#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

using output::visible;

// Both tables are read by the numeric value of TwinClassification without a range check, so their
// entries must follow the enumerators' order, and a new enumerator needs an entry in each.
constexpr std::array<std::string_view, 3> kClassificationDisplay = {"Duplicate", "Namesake", "Mirror"};
constexpr std::array<std::string_view, 3> kClassificationAction = {
    "consolidate into single module", "rename to disambiguate or confirm intentional topical naming",
    "verify the mirror contract is current; do not consolidate"};

std::size_t index_of(TwinClassification classification) { return static_cast<std::size_t>(classification); }

void print_dead_parrots(const DeadParrotReport& report, std::string& out) {
    // This section speaks up even when it is empty, but then ends before the summary, so the
    // totals are not shown.
    if (report.dead_parrots.empty()) {
        out += "No dead parrots found - all exports are imported!\n";
        return;
    }
    out += fmt::format("DEAD PARROTS ({} found)\n\n", report.dead_parrots.size());
    // Groups the parrots by file in byte order of the paths, keeping report order within a file.
    // Keys and pointers refer to the report, which outlives this map.
    std::map<std::string_view, std::vector<const DeadParrot*>> by_file;
    for (const DeadParrot& parrot : report.dead_parrots) by_file[parrot.file_path].push_back(&parrot);
    for (const auto& [file, parrots] : by_file) {
        out += "  " + visible(file) + "\n";
        for (const DeadParrot* parrot : parrots) {
            out += fmt::format("    \u251c\u2500 {} ({}:{}) - {} imports\n", visible(parrot->name), visible(parrot->kind),
                               parrot->line, parrot->import_count);
        }
        out += "\n";
    }
    out += fmt::format("Summary:\n  Total symbols: {}\n  Dead parrots: {}\n  Files analyzed: {}\n", report.total_symbols,
                       report.dead_parrots.size(), report.total_files);
}

void print_exact_twins(const std::vector<ExactTwin>& twins, std::string& out) {
    if (twins.empty()) return;
    out += fmt::format("EXACT TWINS ({} found)\n\n", twins.size());
    // Pointers split the groups into two lists without copying them; each list keeps the report's
    // order.
    std::vector<const ExactTwin*> duplicates;
    std::vector<const ExactTwin*> others;
    std::size_t definitions = 0;
    for (const ExactTwin& twin : twins) {
        (twin.classification == TwinClassification::Duplicate ? duplicates : others).push_back(&twin);
        // Counts locations over both lists, namesakes and mirrors included: groups of 2 and 3
        // locations give 5.
        definitions += twin.locations.size();
    }
    if (!duplicates.empty()) {
        out += fmt::format("  [!] DUPLICATES ({} groups) - likely need consolidation:\n\n", duplicates.size());
        for (const ExactTwin* twin : duplicates) out += print_twin_group(*twin);
    }
    if (!others.empty()) {
        out += fmt::format("  [i] NAMESAKES / MIRRORS ({} groups) - do not consolidate blindly:\n\n", others.size());
        for (const ExactTwin* twin : others) out += print_twin_group(*twin);
    }
    out += fmt::format(
        "Summary:\n  Duplicate groups: {} (actionable)\n  Namesake / mirror groups: {} (verify or rename)\n"
        "  Total duplicate definitions: {}\n",
        duplicates.size(), others.size(), definitions);
}

void print_route_twins(const std::vector<RouteTwinGroup>& groups, std::string& out) {
    if (groups.empty()) return;
    out += fmt::format("ROUTE TWINS ({} groups)\n\n", groups.size());
    for (const RouteTwinGroup& group : groups) {
        // The severity is upper case only in the text, as "[HIGH]" or "[MEDIUM]"; the JSON keeps
        // it lower case.
        out += fmt::format("  [{}] {} {} ({} registrations)\n", text::ascii_upper(route_twin_severity(group)),
                           visible(group.method), visible(group.path), group.locations.size());
        out += "    framework: " + visible(group.framework) + "\n";
        for (const RouteTwinLocation& location : group.locations) {
            out += fmt::format("    \u251c\u2500 {}:{}", visible(location.file), location.line);
            if (location.handler) out += " (" + visible(*location.handler) + ")";
            out += "\n";
        }
        out += "    \u2514\u2500 runtime contract drift risk \u2014 patches on one registration won't propagate\n\n";
    }
}

// An analysis that ran but found nothing counts as no chaos, so the text omits it, while the JSON
// still writes its value.
bool has_barrel_chaos(const std::optional<BarrelChaos>& chaos) {
    return chaos && (!chaos->missing_barrels.empty() || !chaos->deep_chains.empty() || !chaos->inconsistent_paths.empty());
}

std::string category_of(TwinLanguageClass language) {
    // The two group classes must be caught first, because source_class_name would call them
    // "Other". What remains becomes, for example, "same_language:Rust".
    if (language == TwinLanguageClass::CrossLanguage) return "cross_language";
    if (language == TwinLanguageClass::Namesake) return "namesake";
    return "same_language:" + std::string(source_class_name(language));
}

// Members are written in byte order of their keys, as a generic value lists them.
void write_twin(json::Writer& writer, const ExactTwin& twin) {
    writer.begin_object();
    writer.key("category");
    writer.string(category_of(classify_twin_group_language(twin)));
    writer.key("locations");
    writer.begin_array();
    for (const TwinLocation& location : twin.locations) {
        writer.begin_object();
        writer.key("canonical");
        writer.boolean(location.is_canonical);
        writer.key("file");
        writer.string(location.file_path);
        writer.key("imports");
        writer.u64(location.import_count);
        writer.key("kind");
        writer.string(location.kind);
        writer.key("language");
        // Taken from this location's extension alone, so each location keeps its own language even
        // in a group whose category is namesake or cross_language.
        writer.string(source_class_name(rank_source_extension(location.file_path)));
        writer.key("line");
        writer.u64(location.line);
        // A missing fingerprint leaves its key out instead of writing null, and the similarity
        // below does the same. Readers must allow for both.
        if (location.signature_fingerprint) {
            writer.key("signature_fingerprint");
            writer.string(*location.signature_fingerprint);
        }
        writer.end_object();
    }
    writer.end_array();
    writer.key("name");
    writer.string(twin.name);
    if (twin.signature_similarity) {
        writer.key("signature_similarity");
        writer.f64(*twin.signature_similarity);  // widened; a non-finite value is null
    }
    writer.end_object();
}

// Keeps to the sorted key order of write_twin, so a new member belongs at its alphabetical place
// and not at the end. A route without a handler has no "handler" key.
void write_route_twin(json::Writer& writer, const RouteTwinGroup& group) {
    writer.begin_object();
    writer.key("framework");
    writer.string(group.framework);
    writer.key("locations");
    writer.begin_array();
    for (const RouteTwinLocation& location : group.locations) {
        writer.begin_object();
        writer.key("file");
        writer.string(location.file);
        if (location.handler) {
            writer.key("handler");
            writer.string(*location.handler);
        }
        writer.key("line");
        writer.u64(location.line);
        writer.end_object();
    }
    writer.end_array();
    writer.key("method");
    writer.string(group.method);
    writer.key("path");
    writer.string(group.path);
    writer.key("severity");
    writer.string(route_twin_severity(group));
    writer.end_object();
}

void write_dead_parrot(json::Writer& writer, const DeadParrot& parrot) {
    writer.begin_object();
    writer.key("file");
    writer.string(parrot.file_path);
    writer.key("import_count");
    writer.u64(parrot.import_count);
    writer.key("kind");
    writer.string(parrot.kind);
    writer.key("line");
    writer.u64(parrot.line);
    writer.key("name");
    writer.string(parrot.name);
    writer.end_object();
}

// Writes a key and its number as one step, so that a summary entry cannot lose its value. Sorting
// the keys is left to the caller.
void write_count(json::Writer& writer, std::string_view key, std::size_t count) {
    writer.key(key);
    writer.u64(count);
}

}  // namespace

std::string print_twin_group(const ExactTwin& twin) {
    std::string out = "  Symbol: " + visible(twin.name) + "\n";
    out += fmt::format("    Classification: {}\n    Action: {}\n", kClassificationDisplay[index_of(twin.classification)],
                       kClassificationAction[index_of(twin.classification)]);
    std::size_t never_imported = 0;
    for (const TwinLocation& location : twin.locations) {
        out += fmt::format("    \u251c\u2500 {}:{} ({}) - {} imports{}\n", visible(location.file_path), location.line,
                           visible(location.kind), location.import_count, location.is_canonical ? " CANONICAL" : "");
        if (location.import_count == 0) ++never_imported;
    }
    // The tip needs a contrast between locations: import counts of 0, 0 and 5 report 2 locations,
    // while a group where none or all are unused gets no tip.
    if (never_imported > 0 && never_imported < twin.locations.size()) {
        out += fmt::format(
            "    \u2514\u2500 [TIP] {} location(s) have 0 imports - candidates for removal or consolidation\n",
            never_imported);
    }
    return out + "\n";
}

// Dead parrots come first and always print something. The other sections add nothing when empty,
// and barrel chaos must be tested before the optional is dereferenced.
std::string render_twins_text(const TwinsReport& report) {
    std::string out;
    print_dead_parrots(report.dead_parrots, out);
    print_exact_twins(report.exact_twins, out);
    print_route_twins(report.route_twins, out);
    if (has_barrel_chaos(report.barrel_chaos)) out += print_barrel_chaos(*report.barrel_chaos) + "\n";
    return out;
}

std::string render_twins_json(const TwinsReport& report) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("barrel_chaos");
    // The key is present in either case: null means the report carries no barrel analysis, which
    // differs from an analysis with empty lists.
    if (report.barrel_chaos) {
        json::write_value(writer, barrel_chaos_to_json(*report.barrel_chaos));
    } else {
        writer.null();
    }
    writer.key("dead_parrots");
    writer.begin_array();
    for (const DeadParrot& parrot : report.dead_parrots.dead_parrots) write_dead_parrot(writer, parrot);
    writer.end_array();
    writer.key("exact_twins");
    writer.begin_array();
    // Both counts are gathered while the groups are written, since the summary comes later in key
    // order and can then use them without a second pass.
    std::size_t same_language = 0;
    std::size_t high_similarity = 0;
    for (const ExactTwin& twin : report.exact_twins) {
        write_twin(writer, twin);
        // Relies on the enum's order, in which the six extension classes come before CrossLanguage
        // and Namesake.
        if (classify_twin_group_language(twin) <= TwinLanguageClass::Other) ++same_language;
        // The limit itself counts as high, and a group without a similarity is not counted.
        if (twin.signature_similarity && *twin.signature_similarity >= 0.8F) ++high_similarity;
    }
    writer.end_array();
    writer.key("route_twins");
    writer.begin_array();
    for (const RouteTwinGroup& group : report.route_twins) write_route_twin(writer, group);
    writer.end_array();
    writer.key("summary");
    writer.begin_object();
    // This is the remainder, so namesake groups are in it too: of 5 groups with 3 in one language,
    // 1 across languages and 1 namesake, it reports 2. It cannot wrap below zero, as same_language
    // grows by at most one per group.
    write_count(writer, "cross_language_groups", report.exact_twins.size() - same_language);
    write_count(writer, "dead_parrots", report.dead_parrots.dead_parrots.size());
    write_count(writer, "high_similarity_groups", high_similarity);
    write_count(writer, "route_twin_groups", report.route_twins.size());
    write_count(writer, "same_language_groups", same_language);
    write_count(writer, "total_files", report.dead_parrots.total_files);
    write_count(writer, "total_symbols", report.dead_parrots.total_symbols);
    write_count(writer, "twin_groups", report.exact_twins.size());
    writer.end_object();
    writer.end_object();
    return out;
}

}  // namespace corv::analyzer::findings
