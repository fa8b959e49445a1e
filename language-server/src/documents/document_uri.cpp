/*
 * Splits a URI into views of its parts and derives from them a store key, a local path or the file
 * part of a declaration id. split_uri feeds the normaliser and the path readers, while
 * file_uri_for_path goes the other way and builds a URI from a path. That builder and the
 * normaliser share is_path_char and the same upper-case hex form; if one of them changed alone,
 * lookups by path would miss their stored document.
 */
#include "language-server/src/documents/document_uri.h"

#include <algorithm>

#include "common/paths/paths.h"
#include "common/text/percent_encoding.h"

namespace corv::lsp::documents {

namespace {

// The views point into the text given to split_uri, which has to outlive them.
struct UriParts {
    std::string_view scheme;     // empty when the text has none
    std::string_view authority;  // empty when absent
    bool has_authority = false;
    std::string_view path;
    std::string_view rest;  // "?…" and "#…"
};

bool is_scheme_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

UriParts split_uri(std::string_view uri) {
    UriParts parts;
    const std::size_t colon = uri.find(':');
    // A colon ends a scheme only when every character before it may stand in one, so the colon in
    // "/a:b" stays part of the path.
    if (colon != std::string_view::npos && colon > 0 &&
        std::all_of(uri.begin(), uri.begin() + static_cast<std::ptrdiff_t>(colon), is_scheme_char)) {
        parts.scheme = uri.substr(0, colon);
        uri.remove_prefix(colon + 1);
    }
    if (uri.starts_with("//")) {
        uri.remove_prefix(2);
        const std::size_t end = uri.find_first_of("/?#");
        parts.has_authority = true;
        parts.authority = uri.substr(0, end);
        uri = end == std::string_view::npos ? std::string_view() : uri.substr(end);
    }
    const std::size_t rest = uri.find_first_of("?#");
    parts.path = uri.substr(0, rest);
    if (rest != std::string_view::npos) parts.rest = uri.substr(rest);
    return parts;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_unreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

void append_lower(std::string& out, std::string_view text) {
    for (char c : text) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
}

// A path character that needs no escape there: the unreserved ones, the
// sub-delimiters, ":" and "@".
bool is_path_char(char c) {
    return is_unreserved(c) || std::string_view("!$&'()*+,;=:@").find(c) != std::string_view::npos;
}

// Escapes in one form: upper-case digits, the characters `plain` admits
// unescaped.
void append_normalized_escapes(std::string& out, std::string_view text, bool (*plain)(char)) {
    constexpr char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape counts only with two hex digits inside the text; a "%" that is cut short or
        // followed by something else is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            const char decoded = static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            // "%7e" becomes "~", but "%2f" becomes "%2F": decoding it would add a path separator.
            if (plain(decoded)) {
                out.push_back(decoded);
            } else {
                out.push_back('%');
                out.push_back(digits[(static_cast<unsigned char>(decoded) >> 4) & 0xF]);
                out.push_back(digits[static_cast<unsigned char>(decoded) & 0xF]);
            }
            i += 2;
            continue;
        }
        out.push_back(text[i]);
    }
}

}  // namespace

std::string normalize_document_uri(std::string_view uri) {
    const UriParts parts = split_uri(uri);
    std::string out;
    out.reserve(uri.size());
    if (!parts.scheme.empty()) {
        append_lower(out, parts.scheme);
        out.push_back(':');
    }
    if (parts.has_authority) {
        out += "//";
        append_lower(out, parts.authority);
    }
    append_normalized_escapes(out, parts.path, is_path_char);
    // Only unreserved characters are decoded here, because a decoded "&" or "=" would change how a
    // query splits.
    append_normalized_escapes(out, parts.rest, is_unreserved);
    return out;
}

std::optional<std::string> uri_file_path(std::string_view uri) {
    const UriParts parts = split_uri(uri);
    std::string scheme;
    append_lower(scheme, parts.scheme);
    std::string host;
    append_lower(host, parts.authority);
    if (scheme != "file" || !parts.has_authority || (!host.empty() && host != "localhost")) return std::nullopt;
    if (!parts.path.starts_with('/')) return std::nullopt;
    return text::percent_decode(parts.path);
}

std::string uri_path_text(std::string_view uri) {
    const std::string_view path = split_uri(uri).path;
    return text::percent_decode(path).value_or(std::string(path));
}

std::string declaration_file_key(std::string_view uri, const std::optional<std::filesystem::path>& root) {
    const std::optional<std::string> path = uri_file_path(uri);
    if (!path) {
        std::string_view text = split_uri(uri).path;
        while (text.starts_with('/')) text.remove_prefix(1);
        return std::string(text);
    }
    std::string key;
    if (root) {
        // For "/w/src/a.ts" under the root "/w" the key becomes "src/a.ts"; for a path outside the
        // root it stays empty.
        if (auto relative = paths::strip_prefix(*path, paths::from_native(*root))) key = std::string(*relative);
    }
    // A ".." component leads out of the root: such a document is outside it.
    const std::string slashed = "/" + key + "/";
    // The added slashes let one search find ".." as the first or last component too: "../a.ts" is
    // searched as "/../a.ts/". The emptied key then falls back to the file name.
    if (slashed.find("/../") != std::string::npos || slashed.find("\\..\\") != std::string::npos) key.clear();
    if (key.empty()) key = std::string(paths::file_name(*path).value_or(std::string_view(*path)));
    // Has to come after the ".." search, which looks for the backslash form as well.
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

std::string file_uri_for_path(const std::filesystem::path& root, std::string_view path) {
    const std::string joined = paths::join(paths::from_native(root), path);
    constexpr char digits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (char c : joined) {
        if (is_path_char(c) || c == '/') {
            uri.push_back(c);
        } else {
            uri.push_back('%');
            uri.push_back(digits[(static_cast<unsigned char>(c) >> 4) & 0xF]);
            uri.push_back(digits[static_cast<unsigned char>(c) & 0xF]);
        }
    }
    return uri;
}

}  // namespace corv::lsp::documents
