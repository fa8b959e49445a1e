/*
 * Builds the reduced texts by copying the input from left to right and leaving out the unwanted
 * spans. One scan remembers that a test attribute was just seen and drops the inline module after
 * it; the other counts braces from a function's body on and drops `use` declarations while the
 * count is above zero. Strings and comments get no special treatment, so a brace inside them
 * counts like any other.
 */
#include "lang/rust/preprocess.h"

#include "common/text/unicode.h"

namespace corv::lang::rust {

namespace {

// `#[cfg(all(test, unix))]` counts as a test attribute. `#[cfg(not(test))]` and `#[test]` do not,
// as they begin with neither prefix.
bool is_test_attribute(std::string_view attribute) {
    std::string_view trimmed = text::trim(attribute);
    if (trimmed.size() >= 11 && trimmed.starts_with("#[cfg(test)")) return true;
    return trimmed.starts_with("#[cfg(all(") && trimmed.find("test") != std::string_view::npos;
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool is_word_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Where a dropped module ends: after its ";" or after the brace that closes
// its body, whichever comes first; the end of the text when neither does.
std::size_t module_end(std::string_view text, std::size_t from) {
    std::size_t stop = text.find_first_of(";{", from);
    if (stop == std::string_view::npos) return text.size();
    if (text[stop] == ';') return stop + 1;
    // The scan starts on the opening brace itself, so `{ a { } }` counts 1, 2, 1, 0 and the module
    // ends just after the last brace.
    int depth = 0;
    for (std::size_t i = stop; i < text.size(); ++i) {
        if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

}  // namespace

std::string strip_test_code(std::string_view source) {
    std::string out;
    out.reserve(source.size());
    // Set by a test attribute and kept across white space and further attributes, so `#[cfg(test)]
    // #[allow(dead_code)] mod t { }` still loses its module. Any other character clears it.
    bool after_test_attribute = false;
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        if (c == '#' && i + 1 < source.size() && source[i + 1] == '[') {
            // An attribute is taken to end at its first "]"; one that is never closed runs to the
            // end of the text.
            std::size_t close = source.find(']', i);
            std::size_t end = close == std::string_view::npos ? source.size() : close + 1;
            std::string_view attribute = source.substr(i, end - i);
            if (is_test_attribute(attribute)) {
                after_test_attribute = true;
            } else {
                out.append(attribute);
            }
            i = end;
        } else if (after_test_attribute && is_ascii_space(c)) {
            out += c;
            ++i;
        } else if (after_test_attribute && c == 'm') {
            // Reads the whole word before comparing, so a name such as `model` is not taken for
            // `mod`.
            std::size_t end = i + 1;
            while (end < source.size() && is_word_letter(source[end])) ++end;
            std::string_view word = source.substr(i, end - i);
            if (word == "mod") {
                // A test module in a file of its own is still declared
                // (`#[cfg(test)] mod tests;`): only an inline body goes.
                const std::size_t module_stop = module_end(source, end);
                // `module_stop` is never less than `end`, which is at least 1 here, so looking one
                // character back stays in range.
                if (source[module_stop - 1] == ';') out.append(source.substr(i, module_stop - i));
                i = module_stop;
            } else {
                out.append(word);
                i = end;
            }
            after_test_attribute = false;
        } else {
            after_test_attribute = false;
            out += c;
            ++i;
        }
    }
    return out;
}

std::string drop_body_uses(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    int depth = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (text.compare(i, 3, "fn ") == 0 && (i == 0 || !is_ascii_alnum(text[i - 1]))) {
            std::size_t brace = text.find('{', i);
            // No brace follows, so there is no body left to scan and the rest is copied as it is.
            if (brace == std::string_view::npos) {
                out.append(text.substr(i));
                break;
            }
            out.append(text.substr(i, brace + 1 - i));
            // The opening brace was just copied together with the signature, so the count starts
            // at 1 and returns to 0 at the brace that closes the body.
            depth = 1;
            i = brace + 1;
            continue;
        }
        const char c = text[i];
        if (depth > 0) {
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                --depth;
            } else if (text.compare(i, 4, "use ") == 0 &&
                       (i == 0 || text[i - 1] == '\t' || text[i - 1] == '\n' || text[i - 1] == ' ' || text[i - 1] == '{')) {
                // Jumping to the ";" also passes over the braces of a tree like `use a::{b, c};`,
                // which therefore never reach `depth`. `fn f() { use a::B; g() }` becomes `fn f()
                // { g() }`. A `use` without a ";" drops the rest of the text.
                std::size_t semicolon = text.find(';', i);
                i = semicolon == std::string_view::npos ? n : semicolon + 1;
                while (i < n && (text[i] == ' ' || text[i] == '\n')) ++i;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace corv::lang::rust
