// Changing and writing the suppressions list. The file is written whole in a
// fixed layout (a header, then one `[[suppress]]` table per entry) so that
// hand edits and tool edits read alike.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "findings/suppressions/suppressions_file.h"

namespace corv::analyzer::findings {

// Appends a new entry dated today (UTC) unless an equivalent one is present:
// same type and symbol, and a file-less entry covers every file.
void add_suppression(std::vector<Suppression>& list, SuppressionType type, const std::string& symbol,
                     const std::optional<std::string>& file, const std::optional<std::string>& reason);

// Removes every entry of that type and symbol, whatever its file; true when
// one was removed.
bool remove_suppression(std::vector<Suppression>& list, SuppressionType type, const std::string& symbol);

// The file's text for `list`.
std::string render_suppressions_file(const std::vector<Suppression>& list);

// `<dir>/.corvane/suppressions.toml`, the path as messages show it.
std::filesystem::path suppressions_file_path(const std::filesystem::path& dir);

// Writes `list` to `suppressions_file_path(dir)`, creating `<dir>/.corvane`
// when missing; replaced atomically, never through a link (a linked
// `.corvane` is refused).
Result<void> save_suppressions(const std::filesystem::path& dir, const std::vector<Suppression>& list);

}  // namespace corv::analyzer::findings
