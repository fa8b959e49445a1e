/*
 * Turns a glob into an anchored regular expression and matches paths with that. The pattern is
 * decoded to code points and read once from left to right, each construct appending its piece to
 * the output, while a nesting depth and the previous character decide what a comma, a closing
 * brace or a double star means. Malformed patterns come back as InvalidInput errors before the
 * regex is compiled.
 */
#include "common/glob/glob.h"

#include <optional>

#include <fmt/format.h>

#include "common/text/utf8.h"

namespace corv::glob {
namespace {

Error invalid(std::string message) { return Error::custom(ErrorKind::InvalidInput, std::move(message)); }

// ASCII letters, digits, underscore and everything from 0x80 up have no special meaning to the
// regex and are copied. Other characters go in as hex, so '.' becomes \x{2E} and cannot act as an
// operator.
void append_literal(std::string& out, char32_t c) {
    const bool word_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (word_char || c >= 0x80) {
        text::append_utf8(out, c);
    } else {
        out += fmt::format("\\x{{{:X}}}", static_cast<unsigned>(c));
    }
}

// Members of a class are written in hex without exception, so that ']', '^' or '-' cannot be read
// as class syntax.
void append_class_char(std::string& out, char32_t c) { out += fmt::format("\\x{{{:X}}}", static_cast<unsigned>(c)); }

std::string char_text(char32_t c) {
    std::string out;
    text::append_utf8(out, c);
    return out;
}

// Translates one glob into the body of an RE2 expression (no anchors).
class Translator {
public:
    // Decoding first makes '?' and class ranges work on whole characters instead of bytes.
    Translator(std::string_view pattern, GlobOptions options) : options_(options) {
        for (std::size_t offset = 0; offset < pattern.size();) chars_.push_back(text::decode_next(pattern, offset));
    }

    Result<std::string> run() {
        while (position_ < chars_.size()) {
            const char32_t c = chars_[position_++];
            std::optional<Error> error;
            switch (c) {
                // With literal_separator set, wildcards stop at '/'. Otherwise "." stands for any
                // character, newline included, thanks to the (?s) that compile_glob() puts in
                // front.
                case '?': out_ += options_.literal_separator ? "[^/]" : "."; break;
                case '*': star(); continue;  // sets previous_ itself
                case '[': error = character_class(); break;
                case '{':
                    ++depth_;
                    out_ += "(?:";
                    break;
                case '}':
                    if (depth_ == 0) return invalid("unopened alternate group; missing '{'");
                    --depth_;
                    out_ += ")";
                    break;
                case ',':
                    // Outside braces a comma is ordinary text. Inside, "{a,b}" becomes (?:a|b),
                    // and an empty alternative as in "{a,}" is accepted.
                    if (depth_ > 0) {
                        out_ += "|";
                    } else {
                        append_literal(out_, c);
                    }
                    break;
                case '\\':
                    if (position_ >= chars_.size()) return invalid("dangling '\\'");
                    // After an escape, previous_ holds the backslash and not the escaped
                    // character, so a "**" that follows an escaped '{' or ',' does not count as
                    // starting an alternative.
                    append_literal(out_, chars_[position_++]);
                    break;
                default: append_literal(out_, c); break;
            }
            if (error) return std::move(*error);
            previous_ = c;
        }
        if (depth_ > 0) return invalid("unclosed alternate group; missing '}'");
        return std::move(out_);
    }

private:
    std::optional<char32_t> peek() const {
        return position_ < chars_.size() ? std::optional<char32_t>(chars_[position_]) : std::nullopt;
    }

    void one_star() { out_ += options_.literal_separator ? "[^/]*" : ".*"; }

    // "**" is recursive only as a whole path component (or a whole
    // alternative); anywhere else it is two "*".
    void star() {
        // The neighbour on the left must be saved before previous_ is overwritten, as the
        // component test below needs it.
        const auto before = previous_;
        previous_ = U'*';
        if (peek() != U'*') {
            one_star();
            return;
        }
        ++position_;
        const auto next = peek();
        // In "a**" the left neighbour is 'a', so the stars stay within a component when
        // literal_separator is set. In "{**,b}" the brace and the comma serve as boundaries, but a
        // comma does so only while a group is open.
        const bool starts_component = !before || *before == '/' || (depth_ > 0 && (*before == '{' || *before == ','));
        const bool ends_component = !next || *next == '/' || (depth_ > 0 && (*next == ',' || *next == '}'));
        if (!starts_component || !ends_component) {
            one_star();
            one_star();
            return;
        }
        if (next == U'/') {
            ++position_;  // "**/": any number of leading components, also none
            out_ += "(?:.*/)?";
            previous_ = U'/';
            return;
        }
        out_ += ".*";
    }

    // Called with the "[" already consumed. The items are gathered separately because a negated
    // class may need one more member before it is written out.
    std::optional<Error> character_class() {
        bool negated = false;
        if (peek() == U'!' || peek() == U'^') {
            negated = true;
            ++position_;
        }
        std::string items;
        // Set after the negation sign has been passed, so in "[!]a]" the first "]" is a member
        // too.
        bool first = true;
        while (true) {
            auto c = next_class_char(first);
            if (!c) return c.take_error();
            if (!*c) break;  // the closing "]"
            first = false;
            const char32_t low = **c;
            // A '-' makes a range only when a character other than "]" follows it. In "[a-]" it
            // falls through to the next round and becomes a member itself.
            if (peek() == U'-' && position_ + 1 < chars_.size() && chars_[position_ + 1] != ']') {
                ++position_;
                auto high = next_class_char(false);
                if (!high) return high.take_error();
                // Since "]" was ruled out above, next_class_char() yields a character here and not
                // the end of the class. Equal ends, as in "[a-a]", are allowed.
                if (*high && **high < low) return invalid(fmt::format("invalid range; '{}' > '{}'", char_text(low), char_text(**high)));
                append_class_char(items, low);
                items += '-';
                append_class_char(items, **high);
                continue;
            }
            append_class_char(items, low);
        }
        // Without this, "[!a]" would match '/' and let a pattern cross into another component.
        if (negated && options_.literal_separator) items += "/";
        out_ += negated ? "[^" : "[";
        out_ += items;
        out_ += "]";
        return std::nullopt;
    }

    // The next member character of a class; nullopt at the closing "]" (which
    // is a member when it comes first).
    Result<std::optional<char32_t>> next_class_char(bool first) {
        if (position_ >= chars_.size()) return invalid("unclosed character class; missing ']'");
        const char32_t c = chars_[position_++];
        if (c == ']' && !first) return std::optional<char32_t>();
        if (c == '\\') {
            if (position_ >= chars_.size()) return invalid("dangling '\\'");
            return std::optional<char32_t>(chars_[position_++]);
        }
        return std::optional<char32_t>(c);
    }

    GlobOptions options_;
    std::vector<char32_t> chars_;
    // Index in chars_ of the next character not yet read.
    std::size_t position_ = 0;
    std::size_t depth_ = 0;
    // The last character handled by run() or star(); empty only before the first one, which is how
    // a leading "**" is recognised.
    std::optional<char32_t> previous_;
    std::string out_;
};

}  // namespace

Glob::Glob(std::string pattern, std::string regex_source, regex::Regex regex)
    : pattern_(std::move(pattern)), regex_source_(std::move(regex_source)), regex_(std::move(regex)) {}

bool Glob::matches(std::string_view path) const { return regex_.is_match(path); }

Result<Glob> compile_glob(std::string_view pattern, GlobOptions options) {
    auto body = Translator(pattern, options).run();
    if (!body) return body.take_error();
    // The anchors make the glob cover the whole path and not just a part of it.
    auto compiled = regex::Regex::compile("(?s)^(?:" + *body + ")$");
    if (!compiled) return compiled.take_error();
    // The source kept in the Glob is the bare body, without the flags and anchors. It is moved
    // from only now, after the compilation has read it.
    return Glob(std::string(pattern), std::move(body).value(), std::move(compiled).value());
}

}  // namespace corv::glob
