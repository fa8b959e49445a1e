// Why a file under a project root may be missing from its snapshot: a line
// of the root's ignore file, a git ignore rule, or the hidden-file filter,
// asked in that order. Reads the ignore file and asks git; changes nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corv::analyzer {

// "ignored by <file>:<line> pattern `<pattern>`", "ignored by gitignore rule
// `<rule>`" or "skipped by default hidden-file filter for `<name>`"; nothing
// when no rule explains it or when `path` does not lie under `root` (both
// compared canonical where they exist).
std::optional<std::string> explain_file_exclusion(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace corv::analyzer
