// Import statements of the Python line pass: `import a, b as c` lines,
// one-line `from m import x` lines, and parenthesised from-imports collected
// over several lines. Each becomes an import entry through
// `record_python_from_import` or `resolve_python_import` (helpers).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/python/helpers.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::python {

// Where an import statement stands.
struct ImportPlace {
    std::uint64_t line = 0;
    bool is_type_checking = false;
    bool is_lazy = false;  // indented
    bool is_package_init = false;
};

// A parenthesised from-import whose ")" has not been seen yet.
struct PendingFromImport {
    std::string module;
    std::vector<std::string> names;
    ImportPlace place;
};

// `statement` starts with "import ".
void read_import_line(std::string_view statement, const ImportPlace& place, const PythonSettings& settings,
                      snapshot::FileAnalysis& record);

// `statement` starts with "from " and holds " import ". Returns the pending
// import when its parenthesis stays open.
std::optional<PendingFromImport> read_from_import_line(std::string_view statement, const ImportPlace& place,
                                                       const PythonSettings& settings, snapshot::FileAnalysis& record);

// A line read while a from-import is pending; true when it closed it.
bool read_continuation_line(std::string_view statement, PendingFromImport& pending, const PythonSettings& settings,
                            snapshot::FileAnalysis& record);

}  // namespace corv::lang::python
