/*
 * Collects the race indicators of all files into one flat list and renders it as JSON or as
 * grouped text. The list holds pointers into the caller's files, so nothing is copied until the
 * text is built. Printing is a thin step over rendering, which keeps the output available as a
 * string.
 */
#include "findings/py_races/py_races_printer.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "common/json/value_writer.h"
#include "platform/stdio.h"

namespace corv::analyzer::findings {

namespace {

using Indicator = std::pair<const std::string*, const snapshot::PyRaceIndicator*>;

// Every entry ends with a blank line, which also separates the last one from whatever follows the
// group.
void append_group(std::string& out, const std::vector<Indicator>& group) {
    for (const auto& [path, indicator] : group) {
        out += fmt::format("  {}:{}\n    [{}] {}\n\n", *path, indicator->line, indicator->pattern, indicator->message);
    }
}

}  // namespace

std::string render_py_race_indicators(const std::vector<snapshot::FileAnalysis>& files, bool json) {
    std::vector<Indicator> all;
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::PyRaceIndicator& indicator : file.py_race_indicators)
            all.emplace_back(&file.path, &indicator);
    }
    // Handles the empty case for both forms, so JSON callers still receive a valid array.
    if (all.empty()) return json ? "[]\n" : "No Python concurrency race indicators found.\n";
    if (json) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& [path, indicator] : all) {
            // A braced list made up of pairs that each start with a string becomes a JSON object
            // in nlohmann, not a nested array.
            array.push_back({{"path", *path},
                             {"line", indicator->line},
                             {"type", indicator->concurrency_type},
                             {"pattern", indicator->pattern},
                             {"risk", indicator->risk},
                             {"message", indicator->message}});
        }
        return corv::json::value_to_text(array) + "\n";
    }
    std::vector<Indicator> warnings;
    std::vector<Indicator> infos;
    for (const Indicator& entry : all) {
        // An indicator with some other risk value joins neither group. It still counts in the
        // total, so that number can exceed warnings plus infos, and the JSON form lists it.
        if (entry.second->risk == "warning") warnings.push_back(entry);
        if (entry.second->risk == "info") infos.push_back(entry);
    }
    std::string out = "Python Concurrency Race Indicators\n===================================\n\n";
    if (!warnings.empty()) {
        out += fmt::format("[!] WARNINGS ({}):\n", warnings.size());
        append_group(out, warnings);
    }
    if (!infos.empty()) {
        out += fmt::format("\n[i] INFO ({}):\n", infos.size());
        append_group(out, infos);
    }
    out += fmt::format("Total: {} indicators ({} warnings, {} info)\n", all.size(), warnings.size(), infos.size());
    return out;
}

void print_py_race_indicators(const std::vector<snapshot::FileAnalysis>& files, bool json) {
    platform::write_stdout(render_py_race_indicators(files, json));
}

}  // namespace corv::analyzer::findings
