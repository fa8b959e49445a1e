/*
 * Renders a finished list of dead exports as JSON lines, one JSON array or readable text, and
 * writes it to stdout in a separate step. Both JSON forms go through one record conversion, so
 * their objects carry the same keys. The limit caps the entries in all three formats, but only the
 * text form tells how many were left out.
 */
#include "findings/dead_exports/dead_exports_printer.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/json/value_writer.h"
#include "common/text/unicode.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::analyzer::findings {

namespace {

nlohmann::json to_json(const findings::DeadExport& record) {
    nlohmann::json object = nlohmann::json::object();
    object["confidence"] = record.confidence;
    object["file"] = record.file;
    // A record without a line gets an explicit null, so the key is present in each object.
    object["line"] = record.line ? nlohmann::json(*record.line) : nlohmann::json(nullptr);
    object["reason"] = record.reason;
    object["symbol"] = record.symbol;
    return object;
}

// The comparison is exact and case-sensitive; a confidence not listed here falls through to "[-]".
std::string_view confidence_marker(std::string_view confidence) {
    if (confidence == "certain") return "[!!]";
    if (confidence == "high" || confidence == "very-high") return "[!]";
    if (confidence == "medium" || confidence == "smell") return "[?]";
    return "[-]";
}

}  // namespace

std::string render_dead_exports(const std::vector<findings::DeadExport>& dead, corv::output::OutputFormat format,
                                bool high_confidence, std::size_t limit) {
    const std::size_t shown = std::min(limit, dead.size());
    std::string out;
    if (format == corv::output::OutputFormat::Jsonl) {
        for (std::size_t i = 0; i < shown; ++i) {
            out += json::value_to_text(to_json(dead[i]), json::Style::compact);
            out += '\n';
        }
        return out;
    }
    if (format == corv::output::OutputFormat::Json) {
        nlohmann::json array = nlohmann::json::array();
        for (std::size_t i = 0; i < shown; ++i) array.push_back(to_json(dead[i]));
        return json::value_to_text(array) + "\n";
    }
    // The heading counts the whole list, not the shown part: 12 records with a limit of 10 give
    // "12 found", ten entries and "... and 2 more".
    out += fmt::format("Potential Dead Exports ({} found){}:\n", dead.size(),
                       high_confidence ? " (high confidence)" : "");
    for (std::size_t i = 0; i < shown; ++i) {
        const findings::DeadExport& record = dead[i];
        const std::string location = record.line ? fmt::format("{}:{}", record.file, *record.line) : record.file;
        out += fmt::format("  {} {} - {} in {}\n", confidence_marker(record.confidence),
                           text::to_upper(record.confidence), output::visible(record.symbol), output::visible(location));
        out += fmt::format("     {}\n", output::visible(record.reason));
    }
    // The test also keeps the unsigned subtraction from wrapping when the limit exceeds the list
    // size.
    if (dead.size() > limit) out += fmt::format("  ... and {} more\n", dead.size() - limit);
    return out;
}

void print_dead_exports(const std::vector<findings::DeadExport>& dead, corv::output::OutputFormat format,
                        bool high_confidence, std::size_t limit) {
    platform::write_stdout(render_dead_exports(dead, format, high_confidence, limit));
}

}  // namespace corv::analyzer::findings
