// Reading the context atlas back from a repository: the atlas directory made
// canonical and kept inside the project root, and its files read only when
// they are regular files of bounded size (the repository, not this program,
// decides what lies there).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "common/error/result.h"

namespace corv::analyzer {

inline constexpr std::size_t kAtlasFileMaxBytes = std::size_t{8} << 20;
// The reason a file that is a link, a FIFO, a device, a directory or larger
// than the bound is refused.
inline constexpr std::string_view kNotARegularAtlasFile = "not a regular file of at most 8 MiB";

// `<root>/.corvane/context-atlas`, as joined.
std::filesystem::path atlas_directory_of(const std::filesystem::path& root);

// The canonical form of `path` (links resolved); the system's error otherwise.
Result<std::filesystem::path> canonical_path(const std::filesystem::path& path);

// The canonical form of `relative` below the canonical `base`, as
// `canonical_path` gives it, asking the kernel only about the components
// below `base` while none of them is a link.
Result<std::filesystem::path> canonical_below(const std::filesystem::path& base,
                                              const std::filesystem::path& relative);

// The canonical atlas directory of the canonical `root` (which it may leave
// through a link: see `lies_within`).
Result<std::filesystem::path> canonical_atlas_directory(const std::filesystem::path& root);

// Whether the canonical `path` is the canonical `directory` or lies under it,
// compared by whole components.
bool lies_within(const std::filesystem::path& directory, const std::filesystem::path& path);

// The whole file at the canonical `path` as UTF-8 text, opened without
// following a link. A missing file is NotFound; a link, a file that is not
// regular or one over kAtlasFileMaxBytes gives kNotARegularAtlasFile; text
// that is not UTF-8 gives "stream did not contain valid UTF-8".
Result<std::string> read_atlas_file(const std::filesystem::path& path);

}  // namespace corv::analyzer
