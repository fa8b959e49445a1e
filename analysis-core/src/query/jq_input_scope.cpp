#include "query/jq_input_scope.h"

namespace corv::analyzer {

namespace {

bool ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool ident_char(char c) { return ident_start(c) || (c >= '0' && c <= '9'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Reads the filter left to right, skipping blanks and comments between tokens.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    void skip_blanks() { at_ = next_token_at(text_, at_); }
    bool done() const { return at_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
    void advance(std::size_t count = 1) { at_ += count; }

    // `.name` (a field, as the jq lexer reads it) right here.
    std::optional<std::string_view> field() {
        if (peek() != '.' || !ident_start(peek(1))) return std::nullopt;
        const std::size_t start = at_ + 1;
        std::size_t end = start;
        while (end < text_.size() && ident_char(text_[end])) ++end;
        at_ = end;
        return text_.substr(start, end - start);
    }

    // `[]` or `[digits]`, blanks allowed inside.
    bool plain_index() {
        const std::size_t saved = at_;
        advance();
        skip_blanks();
        while (digit(peek())) advance();
        skip_blanks();
        if (peek() == ']') {
            advance();
            return true;
        }
        at_ = saved;
        return false;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::size_t next_token_at(std::string_view filter, std::size_t at) {
    while (at < filter.size()) {
        const char c = filter[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++at;
        } else if (c == '#') {
            while (at < filter.size() && filter[at] != '\n') ++at;
        } else {
            break;
        }
    }
    return at;
}

std::optional<std::string> sole_top_level_member(std::string_view filter) {
    Cursor cursor(filter);
    cursor.skip_blanks();
    const std::optional<std::string_view> member = cursor.field();
    if (!member) return std::nullopt;
    // The rest of the path: more fields, plain indexes, `?`.
    while (true) {
        cursor.skip_blanks();
        if (cursor.peek() == '.' && ident_start(cursor.peek(1))) {
            cursor.field();
        } else if (cursor.peek() == '[' && cursor.plain_index()) {
        } else if (cursor.peek() == '?' && cursor.peek(1) != '/') {
            cursor.advance();
        } else {
            break;
        }
    }
    // `|` binds loosest, so whatever follows it reads the member's value; `|=` updates the document.
    const bool ends = cursor.done() || (cursor.peek() == '|' && cursor.peek(1) != '=');
    if (!ends) return std::nullopt;
    return std::string(*member);
}

}  // namespace corv::analyzer
