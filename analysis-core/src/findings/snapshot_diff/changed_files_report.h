// The files git lists as changed between a revision and HEAD: as text (a
// count, both ends, one status letter and path per entry), as one JSON
// document with sorted keys, or as one compact JSON line per entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "snapshot/git_repository.h"

namespace corv::analyzer::findings {

std::string render_changed_files_text(const std::vector<snapshot::ChangedFile>& changes, std::string_view since);

// {"changed_files": [...], "from": since, "to": "HEAD", "total": n}, pretty.
Result<std::string> render_changed_files_json(const std::vector<snapshot::ChangedFile>& changes,
                                              std::string_view since);

// One entry as {"old_path", "new_path", "status"}, compact, without a line end.
Result<std::string> render_changed_file_line(const snapshot::ChangedFile& change);

}  // namespace corv::analyzer::findings
