/*
 * Cuts the source excerpt of each declaration entry out of its file and writes the excerpts as
 * JSON. `extract_symbol_body` drives the work: it drops entries without a usable line and repeats,
 * has the file read and lets `cut_symbol_body` choose the lines. It then fills in the symbol, file
 * and language, which the cutter leaves empty. An entry that fails at any of these steps is
 * skipped without an error, so the result may hold fewer bodies than entries. Rendering is a
 * separate step that only reads the result.
 */
#include "findings/symbol_bodies/symbol_body.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "common/json/writer.h"
#include "common/text/split.h"
#include "common/text/utf8.h"
#include "support/file_text.h"
#include "support/path_confinement.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

// How far a declaration's opening brace may lie, and how long a body runs
// when none opens or none closes.
constexpr std::size_t kBraceSearchLines = 10;
// Counted on top of the declaration line, so the fixed window spans up to 41 lines.
constexpr std::size_t kFallbackExtraLines = 40;

// The 0-based line of the brace that closes the body opened on or after
// `open_line`; nothing when the text ends first.
std::optional<std::size_t> closing_brace_line(const std::vector<std::string_view>& lines, std::size_t open_line) {
    std::uint64_t depth = 0;
    // The quote state outlives the line, so braces in a string that runs over several lines are
    // not counted either.
    char quote = 0;
    for (std::size_t index = open_line; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        for (std::size_t at = 0; at < line.size(); ++at) {
            const char c = line[at];
            if (quote != 0) {
                // Only the character that opened the string closes it; the test for column 0 keeps
                // the look-back inside the line.
                if (c == quote && (at == 0 || line[at - 1] != '\\')) quote = 0;
            } else if (c == '"' || c == '\'' || c == '`') {
                quote = c;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                // The scan starts at column 0, so a `}` may come before the first `{`, as in `}
                // else {`. At depth 0 it is ignored, which also keeps the unsigned depth from
                // wrapping.
                if (depth == 1) return index;
                if (depth > 0) --depth;
            }
        }
    }
    return std::nullopt;
}

std::string language_of(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return "unknown";
    std::string language(path.substr(dot + 1));
    // The lambda takes an unsigned char because `std::tolower` is undefined for negative values.
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return language;
}

// The first base under which the path both resolves and reads wins; either failure moves on to the
// next base. An absolute path is tried against the project root alone, and there `base / file` is
// the path itself.
std::optional<std::string> read_declaring_file(const BodySources& sources, const std::string& file) {
    std::vector<fs::path> bases{sources.project_root};
    if (!file.starts_with('/')) bases.insert(bases.end(), sources.roots.begin(), sources.roots.end());
    for (const fs::path& base : bases) {
        Result<ConfinedPath> confined = resolve_path_within_root(base, base / file);
        if (!confined) continue;
        Result<std::string> bytes = read_file_bytes(confined->path);
        if (bytes) return text::from_utf8_lossy(*bytes);
    }
    return std::nullopt;
}

}  // namespace

std::optional<SymbolBody> cut_symbol_body(std::string_view file_text, std::uint64_t line, std::uint64_t line_cap) {
    const std::vector<std::string_view> lines = text::split_lines(file_text);
    if (line == 0 || line > lines.size()) return std::nullopt;
    const std::size_t first = line - 1;
    const std::size_t last_line = lines.size() - 1;
    const std::size_t fallback_end = std::min(last_line, first + kFallbackExtraLines);
    std::size_t natural_end = fallback_end;
    const std::size_t search_end = std::min(lines.size(), first + kBraceSearchLines);
    for (std::size_t index = first; index < search_end; ++index) {
        if (lines[index].find('{') == std::string_view::npos) continue;
        natural_end = closing_brace_line(lines, index).value_or(fallback_end);
        break;
    }
    const std::uint64_t cap = std::max<std::uint64_t>(line_cap, 1);
    // `natural_end` is where the body would stop without the cap; a cap of at least 1 keeps the
    // declaration line in the excerpt.
    const std::size_t capped_end = static_cast<std::size_t>(std::min<std::uint64_t>(natural_end, first + cap - 1));
    SymbolBody body;
    for (std::size_t index = first; index <= capped_end; ++index) {
        if (index > first) body.source += '\n';
        body.source += lines[index];
    }
    body.start_line = line;
    body.end_line = capped_end + 1;
    body.total_lines = natural_end - first + 1;
    body.line_cap = cap;
    body.truncated = capped_end < natural_end;
    return body;
}

SymbolBodies extract_symbol_body(const BodySources& sources, std::string_view symbol,
                                 const std::vector<QueryEntry>& declarations, std::optional<std::uint64_t> max_lines) {
    const std::uint64_t cap = max_lines ? std::max<std::uint64_t>(*max_lines, 1) : kDefaultBodyLineCap;
    SymbolBodies result{.symbol = std::string(symbol), .bodies = {}};
    std::set<std::pair<std::string, std::uint64_t>> handled;
    for (const QueryEntry& declaration : declarations) {
        if (!declaration.line || *declaration.line == 0) continue;
        // The pair is recorded before the file is read, so a repeat of an entry that failed is not
        // tried again.
        if (!handled.emplace(declaration.file, *declaration.line).second) continue;
        std::optional<std::string> contents = read_declaring_file(sources, declaration.file);
        if (!contents) continue;
        std::optional<SymbolBody> body = cut_symbol_body(*contents, *declaration.line, cap);
        if (!body) continue;
        body->symbol = std::string(symbol);
        body->file = declaration.file;
        body->language = language_of(declaration.file);
        result.bodies.push_back(std::move(*body));
    }
    return result;
}

// Nothing ties these calls to the struct: a new member of `SymbolBody` must be added here by hand,
// at its declared place.
std::string render_symbol_bodies_json(const SymbolBodies& bodies) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("symbol");
    writer.string(bodies.symbol);
    writer.key("bodies");
    writer.begin_array();
    for (const SymbolBody& body : bodies.bodies) {
        writer.begin_object();
        writer.key("symbol");
        writer.string(body.symbol);
        writer.key("file");
        writer.string(body.file);
        writer.key("start_line");
        writer.u64(body.start_line);
        writer.key("end_line");
        writer.u64(body.end_line);
        writer.key("language");
        writer.string(body.language);
        writer.key("source");
        writer.string(body.source);
        writer.key("truncated");
        writer.boolean(body.truncated);
        writer.key("total_lines");
        writer.u64(body.total_lines);
        writer.key("line_cap");
        writer.u64(body.line_cap);
        writer.end_object();
    }
    writer.end_array();
    writer.end_object();
    return out;
}

}  // namespace corv::analyzer::findings
