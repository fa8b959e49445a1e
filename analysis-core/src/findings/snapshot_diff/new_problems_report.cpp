/*
 * Renders the new problems as text for reading or as one JSON document. The text prints a section
 * for each kind that has entries and ends with the total, or with a single OK line when there are
 * none. The JSON keeps its three lists even when they are empty, adds a count for each, and
 * carries the reason of a dead export, which the text leaves out. Names and paths go through
 * visible in the text but stay as stored in the JSON.
 */
#include "findings/snapshot_diff/new_problems_report.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "common/json/value_writer.h"
#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

using output::visible;

// Any text other than "high" and "medium" gets the lowest marker, an empty one included.
std::string_view confidence_marker(std::string_view confidence) {
    if (confidence == "high") return "[!!]";
    if (confidence == "medium") return "[!]";
    return "[-]";
}

void append_dead_exports(std::string& out, const std::vector<DeadExport>& dead_exports) {
    if (dead_exports.empty()) return;
    out += fmt::format("New Dead Exports ({}):\n", dead_exports.size());
    for (const DeadExport& dead : dead_exports) {
        const std::string line_suffix = dead.line ? fmt::format(":{}", *dead.line) : std::string();
        out += fmt::format("  {} {} in {}{} [{}]\n", confidence_marker(dead.confidence), visible(dead.symbol),
                           visible(dead.file), line_suffix, visible(dead.confidence));
    }
    out += "\n";
}

void append_cycles(std::string& out, const std::vector<Cycle>& cycles) {
    if (cycles.empty()) return;
    out += fmt::format("New Circular Imports ({}):\n", cycles.size());
    for (const Cycle& cycle : cycles) {
        out += fmt::format("  Cycle of {} files:\n", cycle.size());
        for (std::size_t index = 0; index < cycle.size(); ++index) {
            // The last member closes the loop in print: a.ts and b.ts give "a.ts" and then "b.ts
            // -> (back to a.ts)". A cycle of one file gives "a.ts -> (back to a.ts)".
            if (index + 1 < cycle.size()) {
                out += fmt::format("    {}\n", visible(cycle[index]));
            } else {
                out += fmt::format("    {} -> (back to {})\n", visible(cycle[index]), visible(cycle.front()));
            }
        }
    }
    out += "\n";
}

void append_missing_handlers(std::string& out, const std::vector<snapshot::CommandBridge>& bridges) {
    if (bridges.empty()) return;
    out += fmt::format("New Missing Handlers ({}):\n", bridges.size());
    for (const snapshot::CommandBridge& bridge : bridges) {
        out += fmt::format("  Command: {}\n", visible(bridge.name));
        out += fmt::format("    Frontend calls ({}):\n", bridge.frontend_calls.size());
        // Calls are listed in full and in stored order, one "file:line" each.
        for (const auto& [file, line] : bridge.frontend_calls) out += fmt::format("      {}:{}\n", visible(file), line);
    }
    out += "\n";
}

nlohmann::json dead_export_json(const DeadExport& dead) {
    return {{"confidence", dead.confidence},
            {"file", dead.file},
            {"line", dead.line ? nlohmann::json(*dead.line) : nlohmann::json(nullptr)},
            {"reason", dead.reason},
            {"symbol", dead.symbol}};
}

}  // namespace

std::string render_new_problems_text(const NewProblems& problems, std::string_view since,
                                     const std::optional<std::string>& to) {
    std::string out = "New Problems Since Last Snapshot:\n";
    out += fmt::format("  From: {}\n", visible(since));
    out += fmt::format("  To:   {}\n\n", to ? visible(*to) : std::string("(current)"));
    // Returns before the sections, so a clean result has neither headings nor a summary line.
    if (problems.total() == 0) return out + "[OK] No new problems detected!\n";
    append_dead_exports(out, problems.dead_exports);
    append_cycles(out, problems.circular_imports);
    append_missing_handlers(out, problems.missing_handlers);
    // Adds up all three kinds: 2 dead exports, 1 cycle and 1 missing handler give 4.
    out += fmt::format("Summary: {} new problem(s) detected\n", problems.total());
    return out;
}

Result<std::string> render_new_problems_json(const NewProblems& problems, std::string_view since,
                                             const std::optional<std::string>& to, json::Style style) {
    nlohmann::json dead_exports = nlohmann::json::array();
    for (const DeadExport& dead : problems.dead_exports) dead_exports.push_back(dead_export_json(dead));
    nlohmann::json cycles = nlohmann::json::array();
    // The length repeats the number of files in the path, which does not name the first file again
    // at its end.
    for (const Cycle& cycle : problems.circular_imports) cycles.push_back({{"length", cycle.size()}, {"path", cycle}});
    nlohmann::json missing = nlohmann::json::array();
    for (const snapshot::CommandBridge& bridge : problems.missing_handlers) {
        nlohmann::json calls = nlohmann::json::array();
        // A string and a number do not form key-value pairs, so each call becomes a two-element
        // array such as ["src/a.ts", 12].
        for (const auto& [file, line] : bridge.frontend_calls) calls.push_back({file, line});
        missing.push_back({{"frontend_calls", std::move(calls)}, {"name", bridge.name}});
    }
    // The summary counts come from problems, not from the arrays built above, because those are
    // moved into this same document.
    const nlohmann::json document = {
        {"from", since},
        {"new_problems",
         {{"circular_imports", std::move(cycles)}, {"dead_exports", std::move(dead_exports)}, {"missing_handlers", std::move(missing)}}},
        {"summary",
         {{"new_circular_imports", problems.circular_imports.size()},
          {"new_dead_exports", problems.dead_exports.size()},
          {"new_missing_handlers", problems.missing_handlers.size()}}},
        {"to", to ? *to : std::string("(current)")},
    };
    // The style affects the layout of the text and is left to the caller.
    return json::value_to_text(document, style);
}

}  // namespace corv::analyzer::findings
