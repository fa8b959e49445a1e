// `corv slice <file>`: makes sure a snapshot exists (asking on a terminal
// before it scans), prints the file's slice as text or JSON, and when the
// file is not in the snapshot explains why it may be missing (the ignore
// file, git's ignore rules, the hidden-file filter).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/entry.h"
#include "cli/options.h"

namespace corv::cli {

// `root` is the base directory of the classic path.
CliEnd run_slice_command(const std::string& root, const std::string& target, bool consumers, bool json,
                         const CliOptions& options);

// The target as a path without "." steps and empty segments; nothing when it
// is blank, holds a NUL byte or a ".." step, or names no component.
std::optional<std::filesystem::path> sanitize_slice_target(std::string_view target);

// An absolute sanitised path unchanged, else the root joined with it.
std::filesystem::path resolve_slice_target_path(const std::filesystem::path& root,
                                                const std::filesystem::path& sanitized);

}  // namespace corv::cli
