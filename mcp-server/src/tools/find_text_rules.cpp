/*
 * Holds the text rules for file filters and symbol names. Paths are normalized on both sides
 * before comparison, and names are split into runs of ASCII identifier bytes, which both token
 * functions use.
 */
#include "mcp-server/src/tools/find_text_rules.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/text/unicode.h"

namespace corv::mcp {

namespace {

// Bytes outside ASCII do not count and so end a run: "naïve" splits into "na" and "ve".
bool is_identifier_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The runs are views into `text`, which must outlive them. "a->b_1" gives "a" and "b_1"; text
// without identifier bytes gives none.
std::vector<std::string_view> identifier_runs(std::string_view text) {
    std::vector<std::string_view> runs;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && !is_identifier_byte(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && is_identifier_byte(text[at])) ++at;
        if (at > start) runs.push_back(text.substr(start, at - start));
    }
    return runs;
}

constexpr std::array<std::string_view, 5> declaration_keywords{"fn", "pub", "async", "export", "function"};

}  // namespace

// "././src\a.h" becomes "src/a.h". Letter case is kept, so comparisons of the results are
// case-sensitive.
std::string normalize_filter_path(std::string_view path) {
    std::string_view trimmed = text::trim(path);
    while (trimmed.starts_with("./")) trimmed.remove_prefix(2);
    std::string normalized(trimmed);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    return normalized;
}

// The filter is the whole path or a tail that begins at a slash: "tools/find.cpp" matches
// "src/tools/find.cpp" but not "src/mytools/find.cpp". An empty filter matches nothing.
bool file_filter_matches(std::string_view path, std::string_view filter) {
    const std::string wanted = normalize_filter_path(filter);
    if (wanted.empty()) return false;
    const std::string candidate = normalize_filter_path(path);
    return candidate == wanted ||
           (candidate.size() > wanted.size() && candidate.ends_with(wanted) &&
            candidate[candidate.size() - wanted.size() - 1] == '/');
}

// Walks from the end past declaration keywords in any case: "pub async fn Load" gives "Load" with
// its case kept, and "pub fn" gives nothing.
std::optional<std::string> last_identifier_token(std::string_view name) {
    const std::vector<std::string_view> runs = identifier_runs(name);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const std::string lowered = text::ascii_lower(*run);
        if (std::find(declaration_keywords.begin(), declaration_keywords.end(), lowered) == declaration_keywords.end()) {
            return std::string(*run);
        }
    }
    return std::nullopt;
}

// Compares whole runs, ignoring ASCII case: "load" is found in "fn Load()" but not in "reload".
bool contains_identifier(std::string_view text, std::string_view token) {
    const std::string wanted = text::ascii_lower(token);
    const std::vector<std::string_view> runs = identifier_runs(text);
    return std::any_of(runs.begin(), runs.end(), [&](std::string_view run) { return text::ascii_lower(run) == wanted; });
}

}  // namespace corv::mcp
