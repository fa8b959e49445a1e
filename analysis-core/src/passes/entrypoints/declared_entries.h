// One manifest declaration mapped to a file: where it points, whether that
// file exists, and the informative note attached to package.json entries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corv::analyzer {

struct ResolvedManifestPath {
    std::string path;  // root-relative with '/' when under the root, else the whole candidate
    bool exists = false;
};

// The declared text trimmed, leading "./" removed, joined to `root` (an
// absolute text stays as it is); none for an empty text, a glob ("*" or "?")
// or a "node:" builtin.
std::optional<ResolvedManifestPath> resolve_manifest_path(std::string_view root, std::string_view declared);

// The `root`-joined path made relative to `root` again, with '/'.
std::string root_relative(std::string_view root, std::string_view joined);

// "types entry (non-runtime)" for a types marker or a ".d.ts" file, "js/ts
// entrypoint markers not detected" for a JS or TS extension, else none.
std::optional<std::string> declared_entry_note(std::string_view declared, std::string_view marker);

}  // namespace corv::analyzer
