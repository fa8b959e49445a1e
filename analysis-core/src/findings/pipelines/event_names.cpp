/*
 * Resolves the alias of the whole name first, then maps the result character by character, so a
 * multi-byte symbol gives one "_" and not one per byte. The overload without a table passes the
 * process's own.
 */
#include "findings/pipelines/event_names.h"

#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::analyzer::findings {

std::string normalize_event_name(std::string_view name, const snapshot::EventAliasTable& aliases) {
    const std::string base = snapshot::resolve_event_alias(aliases, name);
    std::string key;
    key.reserve(base.size());
    // The loop has no step of its own: `decode_next` moves `offset` past the character it reads.
    for (std::size_t offset = 0; offset < base.size();) {
        const char32_t c = text::decode_next(base, offset);
        if (c >= U'A' && c <= U'Z') {
            key.push_back(static_cast<char>(c - U'A' + U'a'));
        } else if (c == U'*' || text::is_alphanumeric(c)) {
            // Letters outside ASCII keep their case.
            text::append_utf8(key, c);
        } else {
            key.push_back('_');
        }
    }
    return key;
}

std::string normalize_event_name(std::string_view name) {
    return normalize_event_name(name, snapshot::event_alias_table());
}

}  // namespace corv::analyzer::findings
