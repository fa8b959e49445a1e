/*
 * Finds a query text line by line in file contents and labels each hit from the rest of its line.
 * scan_literal_occurrences repairs the query, decides once whether token boundaries apply,
 * normalises the scope and starts one task per file. Inside a task, scan_file splits the lines,
 * takes accepted offsets from find_in_line and asks classify for a kind. classify first works out
 * whether the hit lies in code, a string or a comment, and only hits in code reach the rules for
 * the file's kind. Each task writes only its own result slot, so merging needs no lock.
 */
#include "query/search/literal_occurrences.h"

#include <algorithm>
#include <set>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::query::search {

namespace {

// Picked from the file extension; it chooses the rules classify applies to hits in code. `other`
// has no such rules, so a hit there is a comment, a string literal or the fallback kind.
enum class FileKind { rust, script, style_sheet, other };

// Identifier characters and "-" are ASCII, and every byte of a multi-byte
// UTF-8 character is above 0x7f, so boundary tests on bytes give the same
// answers as tests on characters.
bool is_identifier_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Only the last path component is looked at, so the dot in `v1.rs/readme` does not count and that
// file is `other`. The extension is compared in lower case: `src/Main.RS` is rust. A name with no
// dot, or with nothing after its last dot, is `other`.
FileKind file_kind_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return FileKind::other;
    const std::string extension = text::ascii_lower(name.substr(dot + 1));
    if (extension == "rs") return FileKind::rust;
    if (text::is_one_of(extension, {"ts", "js", "tsx", "jsx", "mjs", "cjs"})) return FileKind::script;
    if (text::is_one_of(extension, {"css", "scss", "sass", "less"})) return FileKind::style_sheet;
    return FileKind::other;
}

enum class LexState { code, string, line_comment, block_comment };

LexState lexical_state(std::string_view before, FileKind kind) {
    LexState state = LexState::code;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const char c = before[i];
        const char next = i + 1 < before.size() ? before[i + 1] : '\0';
        switch (state) {
            case LexState::code:
                if (c == '"' || c == '\'' || c == '`') {
                    state = LexState::string;
                } else if (c == '/' && next == '*') {
                    state = LexState::block_comment;
                    ++i;
                } else if (c == '/' && next == '/' && kind != FileKind::style_sheet) {
                    // Nothing later on the line can end a line comment, so the walk stops here. In
                    // style sheets `//` stays code.
                    return LexState::line_comment;
                }
                break;
            case LexState::string:
                // Without this skip the escaped quote in `"a\"b` would end the string.
                if (c == '\\') {
                    // The escaped character is skipped whole, even when it is
                    // a multi-byte one.
                    ++i;
                    while (i + 1 < before.size() && (static_cast<unsigned char>(before[i + 1]) & 0xC0) == 0x80) ++i;
                } else if (c == '"' || c == '\'' || c == '`') {
                    state = LexState::code;
                }
                break;
            case LexState::block_comment:
                if (c == '*' && next == '/') {
                    state = LexState::code;
                    ++i;
                }
                break;
            case LexState::line_comment: return state;
        }
    }
    return state;
}

// The order of the tests matters: in `.btn:hover` a hit on `btn` is followed by a colon, yet the
// dot is tested first and makes it a class token. In `color: red` only the colon test applies,
// giving css_property. With no match the caller falls back to the form of the query.
std::optional<OccurrenceKind> style_sheet_kind(std::string_view before, std::string_view after) {
    // Backs up over the part of the name in front of the hit, so a hit inside a longer name still
    // sees how that name begins. For `color` in `var(--main-color)` the word is `--main-`, a
    // custom property; for `primary` in `.btn-primary` it is `btn-` with a dot before it, a class
    // token.
    std::size_t word_start = before.size();
    while (word_start > 0 && (is_identifier_byte(before[word_start - 1]) || before[word_start - 1] == '-')) --word_start;
    const std::string_view word = before.substr(word_start);
    const bool dotted = word_start > 0 && before[word_start - 1] == '.';
    if (word.size() >= 2 && word.starts_with("--")) return OccurrenceKind::custom_property;
    if (before.size() >= 2) {
        if (before.ends_with("--")) return OccurrenceKind::custom_property;
        if (dotted) return OccurrenceKind::class_token;
    } else if (dotted) {
        return OccurrenceKind::class_token;
    }
    if (text::trim_start(after).starts_with(':')) return OccurrenceKind::css_property;
    return std::nullopt;
}

bool is_ascii_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The last `count` white-space separated words of `text`, last first.
std::vector<std::string_view> last_words(std::string_view text, std::size_t count) {
    std::vector<std::string_view> words;
    std::size_t end = text.size();
    while (words.size() < count) {
        while (end > 0 && is_ascii_blank(text[end - 1])) --end;
        if (end == 0) break;
        std::size_t start = end;
        while (start > 0 && !is_ascii_blank(text[start - 1])) --start;
        words.push_back(text.substr(start, end - start));
        end = start;
    }
    return words;
}

bool starts_like_assignment(std::string_view after) {
    constexpr std::string_view kCompound[] = {"<<=", ">>=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};
    if (text::starts_with_any(after, kCompound)) return true;
    // A plain `=` counts, `==` and `=>` do not. The size test comes first because `after[1]` would
    // be out of range when `=` is the last byte.
    return after.starts_with('=') && (after.size() == 1 || (after[1] != '=' && after[1] != '>'));
}

// Keeps the openers still unclosed before the hit; the innermost must be `{`. For `b` in `Point {
// a, b }` the stack is `{`, while for `b` in `Point { f(a, b) }` it is `{(` and the answer is
// false. A closer that does not fit the innermost opener is ignored.
bool inside_brace_literal(std::string_view before) {
    std::vector<char> stack;
    for (const char c : text::trim_end(before)) {
        if (c == '(' || c == '[' || c == '{') {
            stack.push_back(c);
        } else if (c == ')' || c == ']' || c == '}') {
            const char opener = c == ')' ? '(' : c == ']' ? '[' : '{';
            if (!stack.empty() && stack.back() == opener) stack.pop_back();
        }
    }
    return !stack.empty() && stack.back() == '{';
}

// `let` is tested before assignment, so `let x = 1` is a definition and `x = 1` a mutation. A hit
// counts as a field only when a comma, a closing brace or the end of the line follows: `x` in
// `Point { x, y }` qualifies, `x` in `Point { x: 1 }` does not.
std::optional<OccurrenceKind> rust_kind(std::string_view before, std::string_view after) {
    const std::vector<std::string_view> words = last_words(before, 2);
    // words[0] is the word nearest the hit, so `let mut x` arrives as `mut`, `let`. The size test
    // guards words[1] when `mut` is the first word on the line.
    if (!words.empty() && (words[0] == "let" || (words[0] == "mut" && words.size() == 2 && words[1] == "let"))) {
        return OccurrenceKind::definition_like;
    }
    const std::string_view rest = text::trim_start(after);
    if (starts_like_assignment(rest)) return OccurrenceKind::mutation_like;
    if (inside_brace_literal(before) && (rest.empty() || rest.starts_with(',') || rest.starts_with('}'))) {
        return OccurrenceKind::field_emit_like;
    }
    return std::nullopt;
}

// Judges the query alone: `x1` is an identifier, `42` is unknown because it has only digits, and
// `foo-bar` is unknown because of the dash.
OccurrenceKind fallback_kind(std::string_view query) {
    const bool identifier = !query.empty() && std::all_of(query.begin(), query.end(), is_identifier_byte);
    const bool has_non_digit = std::any_of(query.begin(), query.end(), [](char c) { return c < '0' || c > '9'; });
    return identifier && has_non_digit ? OccurrenceKind::identifier : OccurrenceKind::unknown;
}

// `start + length` must not exceed the size of the line; substr throws std::out_of_range
// otherwise.
OccurrenceKind classify(FileKind kind, std::string_view line, std::size_t start, std::size_t length,
                        std::string_view query) {
    const std::string_view before = line.substr(0, start);
    const std::string_view after = line.substr(start + length);
    switch (lexical_state(before, kind)) {
        case LexState::line_comment:
        case LexState::block_comment: return OccurrenceKind::comment;
        case LexState::string:
            // In scripts, quoted text with the letters `class` somewhere before it on the line is
            // taken as a class name, so `btn` in `<div className="btn">` is a class token.
            return kind == FileKind::script && text::contains(before, "class") ? OccurrenceKind::class_token
                                                                                 : OccurrenceKind::string_literal;
        case LexState::code: break;
    }
    std::optional<OccurrenceKind> decided;
    switch (kind) {
        case FileKind::style_sheet: decided = style_sheet_kind(before, after); break;
        case FileKind::script:
            // The prefix has to touch the hit: `id` in `data-id` qualifies, `id` in `data-user-id`
            // does not.
            if (before.size() >= 5 && before.ends_with("data-")) decided = OccurrenceKind::data_attribute;
            break;
        case FileKind::rust: decided = rust_kind(before, after); break;
        case FileKind::other: break;
    }
    return decided.value_or(fallback_kind(query));
}

// A neighbour blocks the hit when it would continue the token. With `whole_token` a dash does so
// too: `btn` in `btn-primary` is then rejected, and accepted without it.
bool boundary_ok(std::string_view line, std::size_t at, bool whole_token) {
    // `at` is the position of the neighbouring byte, npos when there is none.
    if (at == std::string_view::npos || at >= line.size()) return true;
    const char c = line[at];
    return !is_identifier_byte(c) && !(whole_token && c == '-');
}

bool in_scope(std::string_view path, const std::optional<std::string>& normalized_scope) {
    if (!normalized_scope) return true;
    // A scope that normalises to nothing, such as `./`, matches no file, unlike a missing scope,
    // which matches all of them.
    if (normalized_scope->empty()) return false;
    const std::string normalized = normalize_scope_path(path);
    // The size test keeps the index of the byte before the suffix from wrapping around. That byte
    // must be a slash, so scope `src/a.rs` accepts `core/src/a.rs` and refuses `core/mysrc/a.rs`.
    return normalized == *normalized_scope ||
           (normalized.size() > normalized_scope->size() && normalized.ends_with(*normalized_scope) &&
            normalized[normalized.size() - normalized_scope->size() - 1] == '/');
}

// Byte offsets of the accepted hits of `query` in `line`.
void find_in_line(std::string_view line, std::string_view query, bool identifier_like, bool whole_token,
                  std::vector<std::size_t>& out) {
    // The query must not be empty: find would return `from` again and the loop would never move
    // on. scan_literal_occurrences returns early in that case.
    std::size_t from = 0;
    while (true) {
        const std::size_t at = line.find(query, from);
        if (at == std::string_view::npos) return;
        const std::size_t end = at + query.size();
        if (!identifier_like ||
            (boundary_ok(line, at == 0 ? std::string_view::npos : at - 1, whole_token) && boundary_ok(line, end, whole_token))) {
            out.push_back(at);
            // Accepted hits never overlap: `==` in `====` gives offsets 0 and 2.
            from = end;
        } else {
            from = at + 1;
        }
    }
}

std::vector<LiteralOccurrence> scan_file(const std::string& path, std::string_view bytes, std::string_view query,
                                         bool identifier_like, bool whole_token) {
    std::vector<LiteralOccurrence> hits;
    if (bytes.find(query) == std::string_view::npos) return hits;
    // Declared outside the branch because `bytes` may become a view into it and is read until the
    // loop ends.
    std::string repaired;
    if (!text::is_valid_utf8(bytes)) {
        repaired = text::from_utf8_lossy(bytes);
        bytes = repaired;
    }
    const FileKind kind = file_kind_of(path);
    const std::uint64_t query_chars = text::char_count(query);
    std::vector<std::size_t> starts;
    std::uint64_t number = 0;
    std::size_t line_start = 0;
    while (line_start < bytes.size()) {
        const std::size_t newline = bytes.find('\n', line_start);
        std::string_view line = bytes.substr(line_start, newline == std::string_view::npos ? std::string_view::npos
                                                                                           : newline - line_start);
        line_start = newline == std::string_view::npos ? bytes.size() : newline + 1;
        ++number;
        if (newline != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        // The line is already counted, so skipping a short one does not shift later line numbers.
        if (line.size() < query.size()) continue;
        starts.clear();
        find_in_line(line, query, identifier_like, whole_token, starts);
        for (const std::size_t start : starts) {
            // Offsets are in bytes, columns in characters. For `x` in `é = x` the five bytes
            // before it are four characters, so the column is 5 and the range ends at 6.
            const std::uint64_t column = text::char_count(line.substr(0, start)) + 1;
            hits.push_back(LiteralOccurrence{
                .file = path,
                .line = number,
                .column = column,
                .range = {.start = {number, column}, .end = {number, column + query_chars}},
                .matched_text = std::string(query),
                .context = std::string(text::trim_end(line)),
                .source = "literal",
                .occurrence_kind = classify(kind, line, start, query.size(), query),
            });
        }
    }
    return hits;
}

}  // namespace

std::string normalize_scope_path(std::string_view path) {
    std::string normalized(text::trim(path));
    // Slashes are unified first, so that `.\src` loses its leading part below as well. The loop
    // may compare at the very end of the string, which is allowed and gives a mismatch, so `./`
    // alone becomes empty.
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    std::size_t leading = 0;
    while (normalized.compare(leading, 2, "./") == 0) leading += 2;
    return normalized.substr(leading);
}

// Decides whether boundaries are checked for the whole scan. `foo-bar` passes only with
// `whole_token`; without it the query matches as a plain substring, even inside `xfoo-bars`.
bool is_identifier_query(std::string_view query, bool whole_token) {
    return std::all_of(query.begin(), query.end(),
                       [whole_token](char c) { return is_identifier_byte(c) || (whole_token && c == '-'); });
}

OccurrenceKind classify_occurrence(std::string_view path, std::string_view line, std::size_t start,
                                   std::size_t length, std::string_view query) {
    return classify(file_kind_of(path), line, start, length, query);
}

OccurrenceReport scan_literal_occurrences(const std::vector<std::pair<std::string, std::string>>& files,
                                          std::string_view query, bool whole_token,
                                          const std::optional<std::string>& scope) {
    OccurrenceReport report;
    report.query = std::string(query);
    if (query.empty()) return report;
    // Has to outlive the tasks below, since `query` may become a view into it.
    std::string repaired_query;
    if (!text::is_valid_utf8(query)) {
        repaired_query = text::from_utf8_lossy(query);
        query = repaired_query;
    }
    const bool identifier_like = is_identifier_query(query, whole_token);
    std::optional<std::string> normalized_scope;
    if (scope) normalized_scope = normalize_scope_path(*scope);

    // Sized in full before the tasks start, so each one writes its own element and the vector
    // never reallocates. The merge needs all tasks to be finished when run_indexed_tasks returns.
    std::vector<std::vector<LiteralOccurrence>> per_file(files.size());
    concurrency::run_indexed_tasks(files.size(), 0, [&](std::size_t i) {
        const auto& [path, bytes] = files[i];
        if (in_scope(path, normalized_scope)) per_file[i] = scan_file(path, bytes, query, identifier_like, whole_token);
        return true;
    });
    std::set<std::string_view> matched_files;
    for (std::vector<LiteralOccurrence>& hits : per_file) {
        for (LiteralOccurrence& hit : hits) report.occurrences.push_back(std::move(hit));
    }
    // count_by_file counts runs of equal paths and so relies on this order. A stable sort keeps
    // input order for hits equal in all three keys, which can occur when one path is listed twice.
    std::stable_sort(report.occurrences.begin(), report.occurrences.end(),
                     [](const LiteralOccurrence& a, const LiteralOccurrence& b) {
                         if (a.file != b.file) return a.file < b.file;
                         if (a.line != b.line) return a.line < b.line;
                         return a.column < b.column;
                     });
    // Filled after the sort because the views point into the hits' own strings, and moving a short
    // string would leave its view dangling.
    for (const LiteralOccurrence& hit : report.occurrences) matched_files.insert(hit.file);
    report.files_matched = matched_files.size();
    report.total = report.occurrences.size();
    return report;
}

}  // namespace corv::query::search
