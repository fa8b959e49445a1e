// Two text rules of the find tool: the `file` filter that narrows symbol and
// declaration hits to one file, and the identifier a multi-word
// declaration query ("export function parseConfig") is about.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corv::mcp {

// Surrounding white space and every leading "./" dropped, "\" turned into
// "/".
std::string normalize_filter_path(std::string_view path);

// Whether `path` is the filter's file: equal to it, or ending with "/" and
// it, both normalised. A filter that normalises to nothing matches nothing.
bool file_filter_matches(std::string_view path, std::string_view filter);

// The last run of ASCII letters, digits and "_" that is not a declaration
// keyword (fn, pub, async, export, function; ASCII case ignored), as
// written; nothing when every run is one.
std::optional<std::string> last_identifier_token(std::string_view name);

// Whether `text`, split into runs of ASCII letters, digits and "_", has a
// run equal to `token` ignoring ASCII case.
bool contains_identifier(std::string_view text, std::string_view token);

}  // namespace corv::mcp
