#include "output/shell_visible_quote.h"

#include <optional>

#include "common/text/shell_quote.h"
#include "output/visible_text.h"

namespace corv::output {

namespace {

// The $'…' form when `visible` would change the value: inside it "\" and "'"
// take a backslash, and `visible`'s \t, \n, \r and \xNN mean the bytes they
// stand for.
std::optional<std::string> ansi_c_quoted(std::string_view value) {
    if (visible(value) == value) return std::nullopt;
    std::string escaped;
    escaped.reserve(value.size() + 8);
    for (const char c : value) {
        if (c == '\\' || c == '\'') escaped += '\\';
        escaped += c;
    }
    return "$'" + visible(escaped) + "'";
}

}  // namespace

std::string bash_word(std::string_view value) {
    return ansi_c_quoted(value).value_or(text::shell_quote(value));
}

std::string bash_single_quoted(std::string_view value) {
    return ansi_c_quoted(value).value_or(text::shell_single_quote(value));
}

}  // namespace corv::output
