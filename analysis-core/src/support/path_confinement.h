// Keeping file access inside a root: a path is checked (not empty, no NUL,
// no ".." component), canonicalised and required to lie under the canonical
// root before anything reads it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "common/error/result.h"
#include "platform/unique_fd.h"

namespace corv::analyzer {

struct ConfinedPath {
    std::filesystem::path path;  // canonical
    std::filesystem::path root;  // canonical (as given when that failed)
};

Result<ConfinedPath> resolve_path_within_root(const std::filesystem::path& root, const std::filesystem::path& path);

// The whole file as UTF-8 text; a file that is not valid UTF-8 is an
// invalid-data error.
Result<std::string> check_file_within_root(const std::filesystem::path& root, const std::filesystem::path& path);

// The same checks for many paths under one root, canonicalised once.
class RootConfinement {
public:
    explicit RootConfinement(const std::filesystem::path& root);
    // For a root known to be canonical already: nothing is resolved.
    static RootConfinement of_canonical_root(std::filesystem::path root);
    Result<ConfinedPath> resolve(const std::filesystem::path& path) const;
    // The confined file opened for reading, without following a link
    // swapped in since it was resolved.
    Result<platform::UniqueFd> open(const std::filesystem::path& path) const;
    Result<std::string> read_text(const std::filesystem::path& path) const;
    // `read_text` for a path whose canonical form its caller found already
    // (many files, each from its folder's remembered form): `path` is
    // checked and `canonical` confined, nothing is resolved again.
    Result<std::string> read_resolved_text(const std::filesystem::path& path,
                                           const std::filesystem::path& canonical) const;
    // The same without the UTF-8 check: the file's bytes as they are. The
    // canonical path is opened without following a link swapped in since.
    Result<std::string> read_resolved_bytes(const std::filesystem::path& path,
                                            const std::filesystem::path& canonical) const;
    // For many files of one folder: the folder (`path` checked, its
    // canonical form `canonical` confined) opened to look names up in.
    Result<platform::UniqueFd> open_resolved_folder(const std::filesystem::path& path,
                                                    const std::filesystem::path& canonical) const;
    // Whether a canonical path lies under the canonical root.
    bool holds(const std::filesystem::path& canonical) const;

private:
    RootConfinement() = default;
    Result<ConfinedPath> confine(std::filesystem::path canonical) const;
    // `path` checked, then `canonical` (its form found by the caller) confined.
    Result<ConfinedPath> confine_resolved(const std::filesystem::path& path,
                                          const std::filesystem::path& canonical) const;
    std::filesystem::path canonical_root_;
};

// The file `name` (one plain component, neither "." nor "..") of a folder
// that `open_resolved_folder` opened, opened for reading; a name that is a
// link is not followed (an error, for the caller to resolve it whole).
Result<platform::UniqueFd> open_in_folder(int folder, std::string_view name);

}  // namespace corv::analyzer
