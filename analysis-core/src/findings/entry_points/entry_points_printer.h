// Console listing of the entry points that files declare: per file its
// distinct kinds in text, every recorded kind in JSON.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corv::analyzer::findings {

// (file path, entry-point kinds), one per file, sorted by path by the caller.
using EntryPointRow = std::pair<std::string, std::vector<std::string>>;

std::string render_entry_points(const std::vector<EntryPointRow>& rows, bool json);
void print_entry_points(const std::vector<EntryPointRow>& rows, bool json);

}  // namespace corv::analyzer::findings
