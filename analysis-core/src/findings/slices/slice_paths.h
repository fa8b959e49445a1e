// The path texts that slices, impact, focus and scopes compare: a typed path
// turned into the snapshot's stored form, the stem of a source file, and
// the suffix test that names a file by the tail of its path. Pure text
// work; nothing here touches the file system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corv::analyzer::findings {

// The path without one known source extension (".tsx", ".ts", ".jsx", ".js",
// ".mjs", ".cjs", ".rs", ".py", ".css", ".scss", ".sass"; case-sensitive,
// the first listed suffix wins); any other path unchanged. A prefix of the
// input.
std::string_view strip_source_extension(std::string_view path);

// Leading "./" removed and backslashes turned into "/".
std::string normalize_typed_path(std::string_view path);

// A typed path in the snapshot's form: normalised as above, then an absolute
// path under one of `roots` (tried in order, trailing "/" of a root ignored)
// made relative to it. A root only counts when the path equals it or goes on
// with "/": the root /w/app never turns /w/apple/x.ts into le/x.ts.
std::string relativize_to_roots(const std::vector<std::string>& roots, std::string_view path);

// Whether `path` ends with `tail` as whole components: equal texts, or a
// non-empty tail that starts right after a "/" of the path (src/beta.ts
// ends with beta.ts but not with eta.ts).
bool ends_with_path(std::string_view path, std::string_view tail);

}  // namespace corv::analyzer::findings
