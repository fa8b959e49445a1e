/*
 * Gathers the names a Rust file uses through plain text scans that need no parse tree.
 * add_signature_uses notes the types in function signatures; set_local_uses then runs seven scans,
 * from path segments to bare identifiers, which share one NameList. That list is filtered, moved
 * into record.local_uses and finally looked up line by line to produce record.symbol_usages. The
 * record's imports must be filled beforehand, because one scan follows names through them.
 */
#include "lang/rust/uses.h"

#include <array>
#include <set>
#include <utility>

#include "common/regex/regex.h"
#include "common/text/unicode.h"
#include "lang/context_line.h"
#include "lang/rust/patterns.h"

namespace corv::lang::rust {

namespace {

// The array sizes are written by hand: an entry beyond the count does not compile, and a count
// left too high adds empty names.
constexpr std::array<std::string_view, 36> kKeywords = {
    "if",   "else",  "while", "for",  "loop",  "match", "return", "break", "continue", "fn",   "let",   "const",
    "static", "pub", "use",   "mod",  "struct", "enum", "impl",   "trait", "type",     "where", "unsafe", "async",
    "await", "move", "ref",   "mut",  "self",  "super", "crate",  "dyn",   "as",       "in",   "true",  "false"};

// Holds the variants of Option and Result next to the primitive types, so `Some` and `u8` are
// excluded alike.
constexpr std::array<std::string_view, 21> kPrimitives = {"Some", "None", "Ok",   "Err",  "bool",  "char", "str",
                                                          "u8",   "u16",  "u32",  "u64",  "u128",  "usize", "i8",
                                                          "i16",  "i32",  "i64",  "i128", "isize", "f32",  "f64"};

constexpr std::array<std::string_view, 5> kCommonTypes = {"String", "Vec", "Option", "Result", "Self"};

using WordSet = std::unordered_set<std::string_view>;

// The three sets build on one another: keywords, then primitives added, then common types. Each is
// built on first use and kept for the life of the program; its views point to string literals, so
// they stay valid.
const WordSet& keywords() {
    static const WordSet set(kKeywords.begin(), kKeywords.end());
    return set;
}

const WordSet& keywords_and_primitives() {
    static const WordSet set = [] {
        WordSet words(kKeywords.begin(), kKeywords.end());
        words.insert(kPrimitives.begin(), kPrimitives.end());
        return words;
    }();
    return set;
}

// Only add_identifiers uses this widest set; the other scans leave names such as `String` to the
// filter at the end of set_local_uses.
const WordSet& non_uses() {
    static const WordSet set = [] {
        WordSet words = keywords_and_primitives();
        words.insert(kCommonTypes.begin(), kCommonTypes.end());
        return words;
    }();
    return set;
}

// Returns the text's size when only blanks are left, so a caller must compare the result with the
// size before reading there.
std::size_t skip_space(std::string_view text, std::size_t at) {
    while (at < text.size() && is_rust_space(text[at])) ++at;
    return at;
}

// The identifier starting at `at`, or an empty view when none starts there.
std::string_view identifier_at(std::string_view text, std::size_t at) {
    if (at >= text.size() || !is_ident_start(text[at])) return {};
    std::size_t end = at + 1;
    while (end < text.size() && is_ident_char(text[end])) ++end;
    return text.substr(at, end - at);
}

// Unlike identifier_at, accepts a run that starts with a digit. `at` may equal the text's size,
// which gives an empty view, but must not exceed it, or substr throws.
std::string_view word_run_at(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && is_ident_char(text[end])) ++end;
    return text.substr(at, end - at);
}

// Blanks before the `::` are allowed, so `a ::b` counts as a path. A text that ends too early
// compares unequal.
bool path_follows(std::string_view text, std::size_t at) { return text.compare(skip_space(text, at), 2, "::") == 0; }

// Calls `visit(identifier, end)` for every maximal identifier of the text.
template <class Visit>
void for_each_identifier(std::string_view text, Visit visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        // A word that starts with a digit is passed over whole, so `10u32` does not report `u32`.
        if (!is_ident_start(text[i])) {
            // A digit run is part of no identifier start; skip whole words.
            if (is_ident_char(text[i])) {
                while (i < text.size() && is_ident_char(text[i])) ++i;
            } else {
                ++i;
            }
            continue;
        }
        std::string_view word = identifier_at(text, i);
        // The index moves past the word before the visit, so `end` is the offset just after it,
        // where the visitors look for `::`, `(` or `!`.
        i += word.size();
        visit(word, i);
    }
}

// Step 1: every segment of a `a::b::c` path.
void add_path_segments(std::string_view filtered, NameList& uses) {
    for_each_identifier(filtered, [&](std::string_view word, std::size_t end) {
        if (!path_follows(filtered, end)) return;
        // For `a::b::c` the visit of `a` adds all three names, and the visit of `b` finds its own
        // already present.
        uses.push_unique(word);
        std::size_t at = end;
        while (path_follows(filtered, at)) {
            // Stepping over `::` moves `at` forward even when no word follows, as in `a::{b}`; the
            // next test then ends the loop.
            at = skip_space(filtered, skip_space(filtered, at) + 2);
            std::string_view segment = word_run_at(filtered, at);
            uses.push_unique(segment);
            at += segment.size();
        }
    });
}

// Step 2: capitalised names reached through an imported module name.
void add_imported_paths(std::string_view source, const snapshot::FileAnalysis& record, NameList& uses) {
    // Holds views into record.imports, which must not change during the scan.
    std::set<std::string_view, std::less<>> imported;
    for (const snapshot::ImportEntry& entry : record.imports) {
        imported.insert(entry.source);
        std::string_view last = last_segment(entry.source);
        if (!last.empty() && last != "*") imported.insert(last);
    }
    if (imported.empty()) return;
    for_each_identifier(source, [&](std::string_view word, std::size_t end) {
        // With `model` imported, `model::User` gives `User`, while `model::load` gives nothing
        // because its first letter is no capital.
        if (!imported.contains(word) || !path_follows(source, end)) return;
        std::string_view next = word_run_at(source, skip_space(source, skip_space(source, end) + 2));
        if (!next.empty() && is_upper(next.front())) uses.push_unique(next);
    });
}

// Step 3: called functions and macros.
void add_calls(std::string_view filtered, NameList& uses) {
    for_each_identifier(filtered, [&](std::string_view word, std::size_t end) {
        std::size_t next = skip_space(filtered, end);
        // `if (` and `match (` have the shape of a call, hence the keyword test. Only keywords are
        // barred, so `Some(x)` passes here although add_identifiers leaves `Some` out.
        if (next < filtered.size() && (filtered[next] == '(' || filtered[next] == '!') && !keywords().contains(word)) {
            uses.push_unique(word);
        }
    });
}

// The source without block comments (their line feeds kept) and without
// line comments; strings are not recognised.
std::string strip_comments(std::string_view source) {
    std::string out;
    out.reserve(source.size());
    std::size_t i = 0;
    while (i < source.size()) {
        if (source.compare(i, 2, "/*") == 0) {
            std::size_t close = source.find("*/", i + 2);
            // A block comment that never closes takes the rest of the text with it.
            std::size_t end = close == std::string_view::npos ? source.size() : close + 2;
            out.append(static_cast<std::size_t>(std::count(source.begin() + i, source.begin() + end, '\n')), '\n');
            i = end;
        } else if (source.compare(i, 2, "//") == 0) {
            std::size_t newline = source.find('\n', i);
            i = newline == std::string_view::npos ? source.size() : newline;
        } else {
            out += source[i++];
        }
    }
    return out;
}

// Angle brackets count as nesting, so that the comma in `HashMap<K, V>` does not end a field's
// type.
int nesting_step(char c) {
    switch (c) {
        case '(': case '<': case '[': case '{': return 1;
        case ')': case '>': case ']': case '}': return -1;
        default: return 0;
    }
}

// The end of the bracketed body that opens at `open`, counting only its own
// bracket pair; the end of the text when it never closes.
std::size_t matching_close(std::string_view text, std::size_t open, char opener, char closer) {
    // The byte at `open` must be the opener, which sets the depth to 1; the closer that brings it
    // back to 0 is the match. In `(a(b))` from 0, that is index 5.
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == opener) ++depth;
        if (text[i] == closer && --depth == 0) return i;
    }
    return text.size();
}

// The field types of a braced body: after each ":" up to a top-level "," or
// "}".
void collect_braced_fields(std::string_view body, NameList& uses) {
    // For `m: HashMap<K, V>, n: Id` the first type runs up to the comma after `>`, since the inner
    // comma stands at depth 1, and the second runs to the end of the body.
    std::size_t i = 0;
    while ((i = body.find(':', i)) != std::string_view::npos) {
        std::size_t start = skip_space(body, i + 1);
        int nesting = 0;
        std::size_t end = start;
        for (; end < body.size(); ++end) {
            // The stop test comes before the nesting step, so a `}` at depth 0 ends the type
            // instead of taking the depth to -1.
            if ((body[end] == ',' || body[end] == '}') && nesting == 0) break;
            nesting += nesting_step(body[end]);
        }
        collect_type_identifiers(body.substr(start, end - start), uses);
        // Advances by one byte and not to `end`, so that colons inside the type just read are
        // visited too.
        i += 1;
    }
}

// The blank required after the keyword keeps `structure` from matching. The size is tested before
// that byte is read, so a keyword that ends the text does not count.
bool keyword_at(std::string_view text, std::size_t at, std::string_view keyword) {
    return text.compare(at, keyword.size(), keyword) == 0 && at + keyword.size() < text.size() &&
           (text[at + keyword.size()] == ' ' || text[at + keyword.size()] == '\t' || text[at + keyword.size()] == '\n');
}

// Step 4: the field types of structs and enums.
void add_field_types(std::string_view source, NameList& uses) {
    // Comments go first, since braces and colons in them would disturb the matching. Offsets in
    // the stripped text do not fit `source`, so only names may leave this function.
    const std::string stripped = strip_comments(source);
    const std::string_view text = stripped;
    std::size_t i = 0;
    while (i < text.size()) {
        // Jumps to the next `s` or `e`, the first letters of the two keywords, before the full
        // comparison.
        std::size_t found = text.find_first_of("se", i);
        if (found == std::string_view::npos) break;
        i = found;
        if (!keyword_at(text, i, "struct") && !keyword_at(text, i, "enum")) {
            ++i;
            continue;
        }
        // The first of these characters tells the shape: `;` means no fields, `(` a tuple struct,
        // `{` named fields or enum variants.
        std::size_t stop = text.find_first_of(";({", i);
        if (stop == std::string_view::npos) break;
        if (text[stop] == ';') {
            i = stop + 1;
        } else if (text[stop] == '(') {
            // In `struct P(A, B);` stop is 8 and close 13, so `A, B` is passed on. For a body that
            // never closes, close is the text's size and `i` lands beyond it, which ends the loop.
            std::size_t close = matching_close(text, stop, '(', ')');
            collect_type_identifiers(text.substr(stop + 1, close - stop - 1), uses);
            i = close + 1;
        } else {
            std::size_t close = matching_close(text, stop, '{', '}');
            collect_braced_fields(text.substr(stop + 1, close - stop - 1), uses);
            i = close + 1;
        }
    }
}

// Step 5: generic arguments, annotations, and names before "." or "{".
void add_annotated_types(std::string_view source, NameList& uses) {
    const WordSet& excluded = keywords_and_primitives();
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        if (c == '<' || c == ':') {
            // In `p: model::Item` the first colon leads to `model`, which has no capital, and the
            // next one to `Item`, as a run of colons is crossed whole. Only one byte is consumed
            // afterwards, so the word itself is scanned again by the branch below.
            std::size_t at = skip_space(source, i + 1);
            if (c == ':') {
                while (at < source.size() && (source[at] == ':' || is_rust_space(source[at]))) ++at;
            }
            std::string_view word = identifier_at(source, at);
            if (!word.empty() && !excluded.contains(word)) push_if_capitalised(word, uses);
            ++i;
        } else if (is_ident_start(c)) {
            std::string_view word = identifier_at(source, i);
            i += word.size();
            std::size_t next = skip_space(source, i);
            // Catches the type of a struct literal such as `Point { x }`, with or without blanks
            // before the brace.
            if (next < source.size() && (source[next] == '.' || source[next] == '{') && !excluded.contains(word)) {
                push_if_capitalised(word, uses);
            }
        } else if (is_ident_char(c)) {
            while (i < source.size() && is_ident_char(source[i])) ++i;
        } else {
            ++i;
        }
    }
}

// `MAX_2` and a single capital such as `T` pass; `Max` and `_MAX` do not.
bool is_constant_name(std::string_view word) {
    return !word.empty() && is_upper(word.front()) &&
           std::all_of(word.begin(), word.end(), [](char c) { return is_upper(c) || (c >= '0' && c <= '9') || c == '_'; });
}

// Step 6: upper-case constants passed as arguments.
void add_constant_arguments(std::string_view source, NameList& uses) {
    std::size_t i = 0;
    // Only the word directly after `(` or `,` is tried: `f(MAX, x)` gives `MAX`, `f(-MAX)`
    // nothing. Moving on by one byte reaches nested argument lists too.
    while ((i = source.find_first_of("(,", i)) != std::string_view::npos) {
        std::string_view word = identifier_at(source, skip_space(source, i + 1));
        if (is_constant_name(word) && !keywords_and_primitives().contains(word)) uses.push_unique(word);
        ++i;
    }
}

// Step 7: every identifier that is no keyword, primitive or common type.
void add_identifiers(std::string_view source, NameList& uses) {
    for_each_identifier(source, [&](std::string_view word, std::size_t) {
        if (!non_uses().contains(word)) uses.push_unique(word);
    });
}

// Upper bound on the usages recorded for one file. Both loops of set_symbol_usages test it, so the
// list stops at this size even in the middle of a line.
constexpr std::size_t kMaxUsages = 1500;

void set_symbol_usages(std::string_view source, snapshot::FileAnalysis& record) {
    if (record.local_uses.empty()) return;
    const TextSet names(record.local_uses.begin(), record.local_uses.end());
    std::vector<snapshot::SymbolUsage> usages;
    std::uint64_t number = 0;
    std::size_t start = 0;
    TextSet on_line;
    // The last line sets `start` to the size plus one, which ends the loop; `<=` still admits the
    // empty line after a final line feed.
    while (start <= source.size() && usages.size() < kMaxUsages) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(start, end - start);
        // Raised before its first use, so line numbers start at 1.
        ++number;
        on_line.clear();
        std::size_t i = 0;
        while (i < line.size() && usages.size() < kMaxUsages) {
            if (!is_ident_char(line[i])) {
                ++i;
                continue;
            }
            std::string_view token = word_run_at(line, i);
            i += token.size();
            // A name counts once per line: `Foo::new(Foo::X)` gives one usage of `Foo`. A token
            // that starts with a digit was read whole and is dropped here.
            if (!is_ident_start(token.front()) || !names.contains(token) || on_line.contains(token)) continue;
            on_line.emplace(token);
            usages.push_back(snapshot::SymbolUsage{std::string(token), number, lang::bounded_context(line)});
        }
        start = end + 1;
    }
    // When nothing was found, the record's field is left as it was.
    if (!usages.empty()) record.symbol_usages = std::move(usages);
}

}  // namespace

void add_signature_uses(std::string_view filtered, const text::LineIndex& filtered_lines, NameList& uses,
                        snapshot::FileAnalysis& record) {
    for (const regex::Captures& match : pub_fn_signature_pattern().captures_all(filtered)) {
        std::string_view function = match.str(1);
        if (function.empty()) continue;
        // The offset belongs to `filtered`, so `filtered_lines` must have been built from that
        // same text.
        const std::uint64_t line = filtered_lines.line_of(match.whole().start);
        // `pub fn load(id: UserId) -> Account` gives a parameter use of `UserId` and a return use
        // of `Account`, both under `load`.
        for (auto [part, usage] : {std::pair{match.str("params"), snapshot::SignatureUsage::parameter},
                                   std::pair{match.str("ret"), snapshot::SignatureUsage::return_type}}) {
            for (std::string& type_name : rust_type_names(part)) {
                // Must come before the next statement, which moves the string away.
                uses.push_unique(type_name);
                record.signature_uses.push_back(snapshot::SignatureUse{std::string(function), usage, std::move(type_name), line});
            }
        }
    }
}

void set_local_uses(std::string_view source, std::string_view filtered, NameList& uses, snapshot::FileAnalysis& record) {
    add_path_segments(filtered, uses);
    add_imported_paths(source, record, uses);
    add_calls(filtered, uses);
    add_field_types(source, uses);
    add_annotated_types(source, uses);
    add_constant_arguments(source, uses);
    add_identifiers(source, uses);
    // The list is handed over here, so names from add_signature_uses count only if it ran earlier
    // on the same list.
    std::vector<std::string> names = uses.take();
    // Filtering once at the end covers the names of all scans, whichever one let them in.
    std::erase_if(names, [](const std::string& name) { return !is_not_std_wrapper(name); });
    record.local_uses = std::move(names);
    // Reads record.local_uses, so it must follow the assignment above.
    set_symbol_usages(source, record);
}

}  // namespace corv::lang::rust
