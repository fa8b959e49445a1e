// The answer of a graph query (who-imports, where-symbol, component-of) and
// its two printed forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json/writer.h"

namespace corv::analyzer::findings {

struct QueryEntry {
    std::string file;
    std::optional<std::uint64_t> line;    // null in JSON when absent
    std::optional<std::string> context;   // why the entry is listed
    bool operator==(const QueryEntry&) const = default;
};

struct QueryResult {
    std::string kind;    // "who-imports", "where-symbol" or "component-of"
    std::string target;  // as given
    std::vector<QueryEntry> results;
    bool operator==(const QueryResult&) const = default;
};

// "<kind> '<target>':" then "  file[:line][ - context]" per entry, or
// "  (no results)".
std::string render_query_text(const QueryResult& result);

// Members "kind", "target", "results" (each "file", "line", "context");
// pretty, without a final line feed.
std::string render_query_json(const QueryResult& result);
// Those members, into an object the caller opened.
void write_query_members(json::Writer& writer, const QueryResult& result);

}  // namespace corv::analyzer::findings
