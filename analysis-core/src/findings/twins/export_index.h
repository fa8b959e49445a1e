// The export index: every exported symbol of every file with the number of
// import symbols anywhere in the repository that name it. The exact twins
// and the dead parrots start from it. Pure; nothing kept between calls.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// The texts are views into the records the index was built from.
struct ExportIndexEntry {
    std::string_view name;
    std::string_view kind;
    std::string_view file_path;
    std::uint64_t line = 0;  // 0 when unknown
    std::uint64_t import_count = 0;
    std::uint64_t name_hash = 0;  // `text::TextNumbers::hash` of the name, for the index's users to number names by
};

// One entry per (file, export name), in snapshot order (files, then their
// exports); a name exported twice from one file keeps the later export in
// the earlier place. Without `include_tests`, files with `is_test` or a test
// path export nothing; Makefiles never do, shell scripts only functions.
// Imports from every file count, test files included: an import symbol
// counts against (resolved path, else source; "default" for a default
// import, else its name). Valid while `files` lives.
std::vector<ExportIndexEntry> index_exports_by_symbol(const std::vector<snapshot::FileAnalysis>& files,
                                                      bool include_tests);

}  // namespace corv::analyzer::findings
