/*
 * Wraps a value in single quotes, between which a POSIX shell takes every character literally
 * except the quote itself.
 */
#include "common/text/shell_quote.h"

#include <algorithm>

namespace corv::text {

namespace {

bool is_bare_byte(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

}  // namespace

std::string shell_quote(std::string_view value) {
    // An empty value must be quoted, or its word would vanish from the command line.
    if (!value.empty() && std::all_of(value.begin(), value.end(), is_bare_byte)) return std::string(value);
    std::string quoted = "'";
    for (const char c : value) {
        if (c == '\'') {
            // Closes the string, adds a double-quoted ' and reopens it: a'b becomes 'a'"'"'b'.
            quoted += "'\"'\"'";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::string shell_single_quote(std::string_view value) {
    std::string quoted = "'";
    for (const char c : value) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

}  // namespace corv::text
