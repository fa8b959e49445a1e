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

    // `|` here, not `|=` (which updates the document).
    bool at_pipe() const { return peek() == '|' && peek(1) != '='; }
    // The end of the filter or a pipe here: what comes after reads only the value so far.
    bool at_end_or_pipe() const { return done() || at_pipe(); }

    // `|` here (not `|=`), stepped over with the blanks after it.
    bool pipe() {
        if (!at_pipe()) return false;
        advance();
        skip_blanks();
        return true;
    }

    // The word `length` here, then nothing or a pipe: the value here meets
    // nothing but its length.
    bool only_length() const {
        constexpr std::string_view word = "length";
        if (text_.substr(at_, word.size()) != word || ident_char(peek(word.size()))) return false;
        Cursor after = *this;
        after.advance(word.size());
        after.skip_blanks();
        return after.at_end_or_pipe();
    }

    // `{name, name, ...}` here (the short form of an object built from the
    // value's members), then what `at_end_or_pipe` or `]` accepts: the names.
    std::optional<std::vector<std::string>> short_object(bool collected) {
        Cursor after = *this;
        if (after.peek() != '{') return std::nullopt;
        after.advance();
        std::vector<std::string> names;
        while (true) {
            after.skip_blanks();
            if (!ident_start(after.peek())) return std::nullopt;
            const std::size_t start = after.at_;
            while (ident_char(after.peek())) after.advance();
            names.emplace_back(text_.substr(start, after.at_ - start));
            after.skip_blanks();
            if (after.peek() == ',') {
                after.advance();
                continue;
            }
            if (after.peek() != '}') return std::nullopt;
            after.advance();
            break;
        }
        after.skip_blanks();
        if (!(collected ? after.peek() == ']' : after.at_end_or_pipe())) return std::nullopt;
        *this = after;
        return names;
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

std::optional<InputScope> input_scope(std::string_view filter) {
    Cursor cursor(filter);
    cursor.skip_blanks();
    if (cursor.only_length()) return InputScope{"", {}, true};
    if (cursor.peek() == '.' && !ident_start(cursor.peek(1))) {
        Cursor identity = cursor;
        identity.advance();
        identity.skip_blanks();
        if (identity.pipe() && identity.only_length()) return InputScope{"", {}, true};
    }
    const bool collected = cursor.peek() == '[';
    if (collected) {
        cursor.advance();
        cursor.skip_blanks();
    }
    const std::optional<std::string_view> member = cursor.field();
    if (!member) return std::nullopt;
    InputScope scope{std::string(*member), {}, false};
    // The rest of the path: more fields, plain indexes, `?`. A field right
    // after an index right after the member (`?` aside) is the elements' member.
    enum class Step { member, index, other } last = Step::member;
    while (true) {
        cursor.skip_blanks();
        if (cursor.peek() == '.' && ident_start(cursor.peek(1))) {
            const std::optional<std::string_view> field = cursor.field();
            if (last == Step::index && scope.element_members.empty()) scope.element_members = {std::string(*field)};
            last = Step::other;
        } else if (cursor.peek() == '[' && cursor.plain_index()) {
            last = last == Step::member ? Step::index : Step::other;
        } else if (cursor.peek() == '?' && cursor.peek(1) != '/') {
            cursor.advance();
        } else {
            break;
        }
    }
    // `.files[] | {path, exports}`: each element meets only the object built
    // from the members it names.
    if (last == Step::index && cursor.at_pipe()) {
        Cursor object = cursor;
        object.pipe();
        if (std::optional<std::vector<std::string>> names = object.short_object(collected)) {
            scope.element_members = std::move(*names);
            cursor = object;
        }
    }
    if (collected) {
        if (cursor.peek() != ']') return std::nullopt;
        cursor.advance();
        cursor.skip_blanks();
    }
    // `|` binds loosest, so whatever follows it reads the member's value.
    if (!cursor.at_end_or_pipe()) return std::nullopt;
    scope.length_only = !collected && last == Step::member && cursor.pipe() && cursor.only_length();
    return scope;
}

}  // namespace corv::analyzer
