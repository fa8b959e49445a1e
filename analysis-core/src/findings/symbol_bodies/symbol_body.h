// The source text of a symbol's declarations, cut out of their files: from
// the declaration line to the brace that closes its body (strings skipped),
// or a fixed window when no brace opens within ten lines; bounded by a line
// cap. The declarations come from a where-symbol answer; files are read
// only under the project root or a snapshot root.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/query_answers/query_result.h"

namespace corv::analyzer::findings {

struct SymbolBody {
    std::string symbol;
    std::string file;
    std::uint64_t start_line = 0;  // 1-based
    std::uint64_t end_line = 0;    // 1-based, included
    std::string language;          // lower-cased text after the path's last ".", or "unknown"
    std::string source;            // the lines joined by "\n"
    bool truncated = false;
    std::uint64_t total_lines = 0;  // before the cap
    std::uint64_t line_cap = 0;
    bool operator==(const SymbolBody&) const = default;
};

struct SymbolBodies {
    std::string symbol;
    std::vector<SymbolBody> bodies;
};

inline constexpr std::uint64_t kDefaultBodyLineCap = 200;

// Where the files live: a relative path is read under `project_root` first,
// then under each of `roots` in order.
struct BodySources {
    std::filesystem::path project_root;
    std::vector<std::string> roots;
};

// One body per distinct (file, line) entry with a line, in entry order;
// unreadable files and lines past the end are skipped.
SymbolBodies extract_symbol_body(const BodySources& sources, std::string_view symbol,
                                 const std::vector<QueryEntry>& declarations, std::optional<std::uint64_t> max_lines);

// The body cut from one file's text at 1-based `line`; nothing when the line
// lies past the end.
std::optional<SymbolBody> cut_symbol_body(std::string_view file_text, std::uint64_t line, std::uint64_t line_cap);

// The pretty JSON document ("symbol", "bodies" with members in declared
// order), without a final line feed.
std::string render_symbol_bodies_json(const SymbolBodies& bodies);

}  // namespace corv::analyzer::findings
