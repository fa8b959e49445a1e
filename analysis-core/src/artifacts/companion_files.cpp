/*
 * Turns findings into JSON text for import cycles, Python race indicators, dead exports and
 * command handler gaps. The functions that take a writer append one value to the caller's
 * document; those that return a string set up a writer over a local text and build the document
 * with the same helpers. The three kinds of handler gap share one routine, steered by a table of
 * fixed texts and two flags. Keys are written in byte order by the sequence of the calls, so a new
 * key belongs at its sorted place.
 */
#include "artifacts/companion_files.h"

#include <optional>
#include <string_view>

#include "findings/listed_entries.h"

namespace corv::analyzer {

namespace {

// An absent text becomes null rather than a missing key, so items of one kind have the same keys.
void write_optional_text(json::Writer& out, const std::optional<std::string>& text) {
    if (text) out.string(*text);
    else out.null();
}

void write_locations(json::Writer& out, const std::vector<snapshot::LocationPair>& locations) {
    out.begin_array();
    // The pair holds the path first, but "line" sorts before "path" and is therefore written
    // first.
    for (const auto& [path, line] : locations) {
        out.begin_object();
        out.key("line");
        out.u64(line);
        out.key("path");
        out.string(path);
        out.end_object();
    }
    out.end_array();
}

// The fixed texts of one gap kind; "{}" in `why` stands for the command.
struct GapTexts {
    // The command's name is put between `why_before` and `why_after`: for `save` the missing kind
    // reads "Frontend calls invoke('save') but no #[tauri::command] handler found". The other
    // texts are written unchanged.
    std::string_view impact;
    std::string_view suggested_fix;
    std::string_view why_before;
    std::string_view why_after;
    // With a flag off its key is left out of the item; with it on the key is present, and null
    // when the gap has no value.
    bool with_confidence;
    bool with_implementation;
};

// The missing-handler impact keeps its braces: the name is not put in.
constexpr GapTexts kMissingTexts{
    .impact = "Runtime error: 'command {} not found' when invoked from frontend",
    .suggested_fix = "Create handler with #[tauri::command] and register in invoke_handler![]",
    .why_before = "Frontend calls invoke('",
    .why_after = "') but no #[tauri::command] handler found",
    .with_confidence = false,
    .with_implementation = false,
};
// Of the three kinds only this one writes `confidence`.
constexpr GapTexts kUnusedTexts{
    .impact = "Dead code - handler exists but is never called",
    .suggested_fix = "If intentionally unused (e.g., for tests), ignore. Otherwise, remove handler.",
    .why_before = "Handler '",
    .why_after = "' is registered but no invoke() calls found in frontend",
    .with_confidence = true,
    .with_implementation = true,
};
constexpr GapTexts kUnregisteredTexts{
    .impact = "Command exists but is unreachable from frontend - invoke() calls will fail",
    .suggested_fix = "Add to invoke_handler![] in main.rs or lib.rs, or remove if unused",
    .why_before = "#[tauri::command] fn ",
    .why_after = "() found but NOT in invoke_handler![] macro",
    .with_confidence = false,
    .with_implementation = true,
};

void write_gap_items(json::Writer& out, const std::vector<findings::CommandGap>& gaps, const GapTexts& texts) {
    out.begin_array();
    for (const findings::CommandGap& gap : gaps) {
        out.begin_object();
        out.key("command");
        out.string(gap.name);
        if (texts.with_confidence) {
            out.key("confidence");
            // The enum value is the index into the names, so the enumerators and
            // `gap_confidence_names` must keep the same order.
            if (gap.confidence) out.string(findings::gap_confidence_names[static_cast<std::size_t>(*gap.confidence)]);
            else out.null();
        }
        out.key("impact");
        out.string(texts.impact);
        if (texts.with_implementation) {
            out.key("implementationName");
            write_optional_text(out, gap.implementation_name);
        }
        out.key("locations");
        write_locations(out, gap.locations);
        out.key("suggestedFix");
        out.string(texts.suggested_fix);
        out.key("why");
        out.string(std::string(texts.why_before) + gap.name + std::string(texts.why_after));
        out.end_object();
    }
    out.end_array();
}

}  // namespace

void write_cycles(json::Writer& out, std::span<const findings::Cycle> cycles) {
    out.begin_array();
    for (const findings::Cycle& cycle : cycles) {
        out.begin_array();
        for (const std::string& path : cycle) out.string(path);
        out.end_array();
    }
    out.end_array();
}

void write_py_race_items(json::Writer& out, std::span<const snapshot::FileAnalysis> files) {
    out.begin_array();
    for (const snapshot::FileAnalysis& file : files) {
        // A file without indicators adds nothing, and with none in any file the result is an empty
        // array.
        for (const snapshot::PyRaceIndicator& race : file.py_race_indicators) {
            out.begin_object();
            out.key("line");
            out.u64(race.line);
            out.key("message");
            out.string(race.message);
            out.key("path");
            out.string(file.path);
            out.key("pattern");
            out.string(race.pattern);
            out.key("risk");
            out.string(race.risk);
            out.key("type");
            out.string(race.concurrency_type);
            out.end_object();
        }
    }
    out.end_array();
}

std::string circular_json(const findings::ImportCycles& cycles) {
    std::string text;
    json::Writer out(text);
    out.begin_object();
    out.key("circularImports");
    // Both keys are written even when there are no cycles; the value is then an empty array.
    write_cycles(out, cycles.strict);
    out.key("lazyCircularImports");
    write_cycles(out, cycles.lazy);
    out.end_object();
    return text;
}

std::string py_races_json(std::span<const snapshot::FileAnalysis> files) {
    std::string text;
    json::Writer out(text);
    write_py_race_items(out, files);
    return text;
}

// Writes a complete object of its own, so the writer must stand where a value is due, such as at
// the start or after a key.
void write_dead_json(json::Writer& out, std::span<const findings::DeadExport> dead) {
    out.begin_object();
    out.key("count");
    out.u64(dead.size());
    out.key("deadExports");
    out.begin_array();
    // The array may be shorter than `count`, so a reader must not take the count as the array's
    // length.
    for (const findings::DeadExport& item : findings::listed_entries(dead)) {
        out.begin_object();
        out.key("confidence");
        out.string(item.confidence);
        out.key("file");
        out.string(item.file);
        out.key("line");
        if (item.line) out.u64(*item.line);
        else out.null();
        out.key("reason");
        out.string(item.reason);
        out.key("symbol");
        out.string(item.symbol);
        out.end_object();
    }
    out.end_array();
    out.end_object();
}

// The numbers in `summary` come from the same vectors as the arrays, and the gaps are written
// without a cut, so each count equals the length of its array.
std::string handlers_json(const HandlerCoverage& coverage) {
    std::string text;
    json::Writer out(text);
    out.begin_object();
    out.key("missingHandlers");
    write_gap_items(out, coverage.missing, kMissingTexts);
    out.key("summary");
    out.begin_object();
    out.key("missing");
    out.u64(coverage.missing.size());
    out.key("unregistered");
    out.u64(coverage.unregistered.size());
    out.key("unused");
    out.u64(coverage.unused.size());
    out.end_object();
    out.key("unregisteredHandlers");
    write_gap_items(out, coverage.unregistered, kUnregisteredTexts);
    out.key("unusedHandlers");
    write_gap_items(out, coverage.unused, kUnusedTexts);
    out.end_object();
    return text;
}

}  // namespace corv::analyzer
