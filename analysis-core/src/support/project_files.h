// Reads of files that a snapshot names, for the findings and passes that look
// beside the records (the Rust derive marker, Python package markers, the
// semantic passes' sources). A recorded path is taken relative to the root it
// was scanned under, never to the working directory, so results do not depend
// on where corv was started; a path that escapes the root, or that is not a
// regular file, counts as absent.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corv::analyzer {

// The text of a regular file at `recorded_path` under `project_root`
// (invalid UTF-8 replaced), or nothing when it is missing, unreadable,
// not a regular file or outside the root.
std::optional<std::string> read_project_file(const std::filesystem::path& project_root,
                                             std::string_view recorded_path);

// Whether `relative` (under `project_root`, inside it) names an existing
// entry; with `directory`, an existing directory.
bool project_entry_exists(const std::filesystem::path& project_root, const std::filesystem::path& relative,
                          bool directory);

// The root among a scan's `roots` that `recorded_path` is relative to. A
// scan of several roots records each file against its own root, so this is
// the first root under which the path exists, or the first root when none
// holds it (always the first one when there is only one); nothing when
// `roots` is empty.
const std::filesystem::path* recorded_root_of(const std::vector<std::filesystem::path>& roots,
                                              std::string_view recorded_path);

}  // namespace corv::analyzer
