/*
 * Prints a query result as text for a terminal or as JSON, in the order the entries already have.
 * The text form passes target, file and context through output::visible, while the JSON form hands
 * the raw strings to the writer, so the two can differ for the same entry.
 */
#include "findings/query_answers/query_result.h"

#include <fmt/format.h>

#include "common/json/writer.h"
#include "output/visible_text.h"

namespace corv::analyzer::findings {

std::string render_query_text(const QueryResult& result) {
    std::string out = fmt::format("{} '{}':\n", result.kind, output::visible(result.target));
    if (result.results.empty()) return out + "  (no results)\n";
    for (const QueryEntry& entry : result.results) {
        out += "  " + output::visible(entry.file);
        // Line and context are independent: an entry with only a context prints as "  a.ts -
        // imports via x".
        if (entry.line) out += fmt::format(":{}", *entry.line);
        if (entry.context) out += " - " + output::visible(*entry.context);
        out += "\n";
    }
    return out;
}

void write_query_members(json::Writer& writer, const QueryResult& result) {
    writer.key("kind");
    writer.string(result.kind);
    writer.key("target");
    writer.string(result.target);
    writer.key("results");
    writer.begin_array();
    for (const QueryEntry& entry : result.results) {
        writer.begin_object();
        writer.key("file");
        writer.string(entry.file);
        // The key is written even without a line, so entries keep the same three members.
        writer.key("line");
        if (entry.line) {
            writer.u64(*entry.line);
        } else {
            writer.null();
        }
        writer.key("context");
        if (entry.context) {
            writer.string(*entry.context);
        } else {
            writer.null();
        }
        writer.end_object();
    }
    writer.end_array();
}

std::string render_query_json(const QueryResult& result) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    write_query_members(writer, result);
    writer.end_object();
    return out;
}

}  // namespace corv::analyzer::findings
