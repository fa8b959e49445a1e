/*
 * Pure helpers on text and positions, independent of one another and without shared state.
 */
#include "cli/repo_routines.h"

#include <tuple>

#include "common/text/unicode.h"

namespace corv::cli {

std::string normalize_relative_path(std::string_view text) {
    std::string_view trimmed = text::trim(text);
    while (trimmed.starts_with("./")) trimmed.remove_prefix(2);
    std::string normalized(trimmed);
    for (char& c : normalized) {
        if (c == '\\') c = '/';
    }
    return normalized;
}

bool is_identifier_token(std::string_view text, bool hyphen_in_token) {
    // Empty text gives true, as no character fails the test; a non-ASCII letter gives false, as
    // its bytes lie outside the ranges.
    for (char c : text) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       (hyphen_in_token && c == '-');
        if (!allowed) return false;
    }
    return true;
}

bool hit_order_less(const HitPosition& a, const HitPosition& b) {
    // A strict order, as `std::sort` needs: equal positions compare false both ways.
    return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
}

}  // namespace corv::cli
