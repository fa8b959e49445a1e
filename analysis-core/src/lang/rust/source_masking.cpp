/*
 * Blanks comments or string bodies out of Rust text and finds impl blocks with their functions,
 * without parsing the language. Both maskers walk the text once and keep track of literals and
 * comments, so that a quote or slash inside one is not misread. mask_rust_comments builds its
 * output as it goes, whereas mask_rust_string_literals overwrites a copy in place, so its offsets
 * also hold in the source. find_rust_fn_decls pairs an impl head found by regex with a
 * brace-counted body; a brace in a comment would upset that count, which is why it expects masked
 * text.
 */
#include "lang/rust/source_masking.h"

#include <algorithm>
#include <optional>

#include "common/regex/regex.h"
#include "common/text/unicode.h"

namespace corv::lang::rust {

namespace {

// Byte length of the UTF-8 sequence that starts with `lead` (1 for a stray
// continuation byte, so the scan always advances).
std::size_t sequence_length(unsigned char lead) {
    // The lead byte alone decides, and the bytes after it are not checked: ASCII and continuation
    // bytes give 1, 0xC3 gives 2 and 0xE2 gives 3.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// `at` must lie inside the text, since the byte there is read. The clamp keeps a sequence cut off
// at the end from carrying the scan past it.
std::size_t next_char(std::string_view text, std::size_t at) {
    return std::min(text.size(), at + sequence_length(static_cast<unsigned char>(text[at])));
}

// The character starting at `at`, empty past the end.
std::string_view char_at(std::string_view text, std::size_t at) {
    if (at >= text.size()) return {};
    return text.substr(at, next_char(text, at) - at);
}

// Whether the quote at `quote` opens a character literal ('a', '\n') rather
// than a lifetime or a label.
bool opens_char_literal(std::string_view text, std::size_t quote) {
    // Looks at up to three characters, not bytes, so that 'é' is recognised. In 'a' the second one
    // is the closing quote; in '\n' the first is a backslash and the third closes; in `'a, T` the
    // second is a comma, so the quote belongs to a lifetime.
    std::size_t p1 = quote + 1;
    std::string_view c1 = char_at(text, p1);
    if (c1.empty()) return false;
    std::size_t p2 = p1 + c1.size();
    std::string_view c2 = char_at(text, p2);
    if (c2.empty()) return false;
    std::string_view c3 = char_at(text, p2 + c2.size());
    if (c1 == "\\") return c3 == "'";
    return c2 == "'";
}

// Line comments need no state of their own, since mask_rust_comments consumes them whole within
// `code`.
enum class State { code, comment, string, character };

}  // namespace

std::string mask_rust_comments(std::string_view source) {
    std::string out;
    out.reserve(source.size());
    State state = State::code;
    std::size_t i = 0;
    const std::size_t n = source.size();
    while (i < n) {
        const char c = source[i];
        const std::size_t next = next_char(source, i);
        switch (state) {
            case State::code:
                if (c == '"') {
                    out += c;
                    state = State::string;
                    i = next;
                } else if (c == '\'') {
                    // A lifetime's quote leaves the state at `code`; taking it for an opening
                    // quote would hide the code up to the next quote, comments included.
                    if (opens_char_literal(source, i)) state = State::character;
                    out += c;
                    i = next;
                } else if (c == '/' && i + 1 < n && source[i + 1] == '/') {
                    out += "  ";
                    i += 2;
                    // Stops on the line feed without consuming it; the `code` branch copies it on
                    // the next round.
                    while (i < n && source[i] != '\n') {
                        out += ' ';
                        i = next_char(source, i);
                    }
                } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
                    out += "  ";
                    i += 2;
                    state = State::comment;
                } else {
                    out.append(source, i, next - i);
                    i = next;
                }
                break;
            case State::comment:
                if (c == '*' && i + 1 < n && source[i + 1] == '/') {
                    out += "  ";
                    i += 2;
                    state = State::code;
                } else {
                    out += c == '\n' ? '\n' : ' ';
                    i = next;
                }
                break;
            case State::string:
            case State::character: {
                const char closer = state == State::string ? '"' : '\'';
                // An escape is copied as a pair, so the second character of `\"` or `\\` cannot
                // close the literal or escape what follows. A backslash that ends the text has no
                // partner and is copied alone below.
                if (c == '\\' && next < n) {
                    const std::size_t after = next_char(source, next);
                    out.append(source, i, after - i);
                    i = after;
                    break;
                }
                out.append(source, i, next - i);
                i = next;
                if (c == closer) state = State::code;
                break;
            }
        }
    }
    return out;
}

namespace {

// Group 1 is the first path after `impl`, group 2 the path after `for`, present only in a trait
// impl. The match ends with the opening brace, and find_rust_fn_decls relies on that to know where
// the body begins.
const regex::Regex& impl_head_pattern() {
    return CORV_STATIC_REGEX(
        R"re((?m)^\s*impl(?:\s*<[^>]*>)?\s+([A-Za-z_][A-Za-z0-9_:]*)(?:\s*<[^>]*>)?(?:\s+for\s+([A-Za-z_][A-Za-z0-9_:]*)(?:\s*<[^>]*>)?)?\s*(?:where\b[^\{]*)?\{)re");
}

// `\x22` is a double quote, for the ABI string of an `extern`. `vis` is optional and `prefix` may
// be empty, but a match always has `name`.
const regex::Regex& fn_decl_pattern() {
    return CORV_STATIC_REGEX(
        R"re((?m)^\s*(?P<vis>pub(?:\s*\([^)]*\))?\s+)?(?P<prefix>(?:async\s+|const\s+|unsafe\s+|extern(?:\s+\x22[^\x22]+\x22)?\s+)*)fn\s+(?P<name>[A-Za-z_][A-Za-z0-9_]*))re");
}

// The end (exclusive) of the body that starts at `start`, just after an
// opening brace.
std::size_t body_end(std::string_view text, std::size_t start) {
    if (start >= text.size() || text[start] == '}') return start;
    // The brace before `start` counts as depth 1, and another one at `start` itself makes it 2,
    // because the loop begins one byte later. For `a{b}}` the depth goes 1, 2, 1, 0 and index 4 is
    // returned.
    int depth = text[start] == '{' ? 2 : 1;
    for (std::size_t i = start + 1; i < text.size(); ++i) {
        if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

// `pub(crate)` loses `pub(` and `)` and becomes Crate; `pub(super)` becomes Restricted with the
// text `super`. An empty text is Private, and plain `pub` is Public.
snapshot::ImplVisibility visibility_of(std::string_view written) {
    std::string_view vis = text::trim(written);
    if (vis.empty()) return snapshot::impl_visibility::Private{};
    if (vis.size() > 3 && vis.starts_with("pub(") && vis.ends_with(')')) {
        while (vis.starts_with("pub(")) vis.remove_prefix(4);
        while (vis.ends_with(')')) vis.remove_suffix(1);
        vis = text::trim(vis);
        if (vis == "crate") return snapshot::impl_visibility::Crate{};
        return snapshot::impl_visibility::Restricted{std::string(vis)};
    }
    return snapshot::impl_visibility::Public{};
}

// Compares whole blank-separated words, so `async` is found at any place in a prefix such as
// `const async unsafe`.
bool has_async_word(std::string_view prefix) {
    std::size_t i = 0;
    while (i < prefix.size()) {
        while (i < prefix.size() && (prefix[i] == ' ' || prefix[i] == '\t' || prefix[i] == '\n' || prefix[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < prefix.size() && !(prefix[i] == ' ' || prefix[i] == '\t' || prefix[i] == '\n' || prefix[i] == '\r')) ++i;
        if (prefix.substr(start, i - start) == "async") return true;
    }
    return false;
}

}  // namespace

std::vector<RustImplBlock> find_rust_fn_decls(std::string_view text) {
    std::vector<RustImplBlock> blocks;
    for (const regex::Captures& head : impl_head_pattern().captures_all(text)) {
        RustImplBlock block;
        // For `impl Display for Point {` group 1 is the trait and group 2 the type; without `for`,
        // group 1 is the type itself.
        if (head.get(2)) {
            block.self_type = std::string(head.str(2));
            block.trait_name = std::string(head.str(1));
        } else {
            block.self_type = std::string(head.str(1));
        }
        const std::size_t start = head.whole().end;
        const std::string_view body = text.substr(start, body_end(text, start) - start);
        for (const regex::Captures& decl : fn_decl_pattern().captures_all(body)) {
            const regex::Match& name = *decl.name("name");
            // Each function adds one entry to method_names and one to methods, which keeps the two
            // lists parallel.
            block.method_names.emplace_back(name.text);
            // The pattern ran on `body`, so name.start counts from there; adding `start` makes the
            // offset valid in `text`.
            block.methods.push_back(RustFnDecl{std::string(name.text), visibility_of(decl.str("vis")),
                                               start + name.start, has_async_word(decl.str("prefix"))});
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

namespace {

// A raw string (`r"…"`, `r#"…"#`) whose `r` is at `at`: where its body
// starts and ends, and one past its closing quote and hashes (the end of
// the text when it never closes).
struct RawString {
    std::size_t body = 0;
    std::size_t body_end = 0;
    std::size_t end = 0;
};

// In `r#"a"#` at 0 there is one hash, so the closer is `"#`; it is found at 4, giving body 3,
// body_end 4 and end 6. A raw identifier such as `r#type` has no quote after its hash and yields
// nothing.
std::optional<RawString> raw_string_at(std::string_view source, std::size_t at) {
    std::size_t i = at + 1;
    while (i < source.size() && source[i] == '#') ++i;
    if (i >= source.size() || source[i] != '"') return std::nullopt;
    const std::string closer = "\"" + std::string(i - at - 1, '#');
    const std::size_t close = source.find(closer, i + 1);
    if (close == std::string_view::npos) return RawString{i + 1, source.size(), source.size()};
    return RawString{i + 1, close, close + closer.size()};
}

bool is_identifier_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string mask_rust_string_literals(std::string_view source) {
    std::string out(source);
    const auto blank = [&](std::size_t from, std::size_t to) {
        // Works by bytes, so a character of several bytes becomes as many spaces and the length is
        // kept.
        for (std::size_t at = from; at < to; ++at) {
            if (out[at] != '\n') out[at] = ' ';
        }
    };
    const std::size_t n = source.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = source[i];
        // An `r` that ends a longer word, as in `attr`, is no raw-string prefix.
        const bool starts_word = i == 0 || !is_identifier_byte(source[i - 1]);
        if (starts_word && (c == 'r' || (c == 'b' && i + 1 < n && source[i + 1] == 'r'))) {
            if (std::optional<RawString> raw = raw_string_at(source, c == 'b' ? i + 1 : i)) {
                blank(raw->body, raw->body_end);
                i = raw->end;
                continue;
            }
        }
        if (c == '"') {
            // A backslash skips two bytes, so an escaped quote does not close the string. That
            // step can overshoot the text when a backslash comes last, hence the clamp below.
            std::size_t close = i + 1;
            while (close < n && source[close] != '"') close += source[close] == '\\' ? 2 : 1;
            close = std::min(close, n);
            blank(i + 1, close);
            i = std::min(n, close + 1);
        } else if (c == '\'' && opens_char_literal(source, i)) {
            // The literal is stepped over because the quote in `'"'` would otherwise open a
            // string. For `'\''` at 0, content moves from 1 to 2 and the scan resumes at 4.
            std::size_t content = i + 1;
            if (source[content] == '\\') ++content;
            i = std::min(n, next_char(source, content) + 1);
        } else if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            // Comments are skipped so that a lone quote in a remark does not start a string and
            // blank the code after it.
            const std::size_t end = source.find('\n', i);
            i = end == std::string_view::npos ? n : end;
        } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            const std::size_t end = source.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace corv::lang::rust
