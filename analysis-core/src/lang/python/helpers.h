// Self-contained routines of the Python analyser: one `from ... import`
// statement turned into an import (and, in a package initialiser, into
// re-exports and exports), module resolution with the standard-library
// fallback, the names of `__all__` lists, parameter lists, function starts,
// route method lists and ASCII slices. They work on text the analyser has
// already cut out; none of them parses Python. The only file-system effects
// are the resolvers' probes and the read of a star re-export's target, both
// confined to the scanned root.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lang/resolver_context.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::python {

// What the analysis of one file needs from the scan: where the file lies and
// how its modules are resolved; borrowed.
struct PythonSettings {
    std::filesystem::path file_path;                  // the analysed file (canonical)
    std::filesystem::path root;                       // the scanned root (canonical)
    std::vector<std::filesystem::path> python_roots;  // the scan's Python source roots, in order
    analyzer::ResolverContext resolver;
    const std::set<std::string, std::less<>>* stdlib_modules = nullptr;  // may be null: no standard library
};

// One `from <module> import <names>` statement. `names` is the names text
// ("a, b as c") with parentheses and comments already gone, or exactly "*".
struct PythonFromImport {
    std::string_view module;
    std::string_view names;
    std::uint64_t line = 0;
    bool is_type_checking = false;
    bool is_lazy = false;
    bool is_package_init = false;  // the file is named exactly "__init__.py"
};

struct PythonResolved {
    std::optional<std::string> path;
    snapshot::ImportResolution resolution = snapshot::ImportResolution::Unknown;
};

// A module starting with "." is resolved relative to the file (Local or
// Unknown); any other under the source roots (Local), else by its first
// dotted segment, lower-cased, against the standard-library set (Stdlib or
// Unknown). Never Dynamic.
PythonResolved resolve_python_import(std::string_view module, const PythonSettings& context);

// Appends the import; in a package initialiser also the re-export and its
// exports. A star target is read only when it resolved to a regular file
// under the root; otherwise, or without names in an `__all__` list, the
// re-export stays Star. Gives the module's resolution (Unknown when
// nothing was recorded).
PythonResolved record_python_from_import(const PythonFromImport& statement, const PythonSettings& context,
                               snapshot::FileAnalysis& record);

// Whether a Python record holds a `from m import *`: the names it re-exports
// come from another file, so a copy reused from an earlier scan may be stale.
bool holds_star_import(const snapshot::FileAnalysis& record);

// The names of every `__all__ = [...]` list of the text, list after list, in
// order, duplicates kept; comments are dropped.
std::vector<std::string> read_python_all_names(std::string_view text);

// The parameters of a definition's parameter text, split at commas outside
// round and square brackets.
std::vector<snapshot::ParamInfo> split_python_params(std::string_view text);
std::optional<snapshot::ParamInfo> parse_python_param(std::string_view text);

struct FunctionStart {
    std::uint64_t line = 0;
    std::string name;
};
// Every `def`/`async def` line of the text with its 1-based line, in order.
std::vector<FunctionStart> python_function_contexts(std::string_view text);

// The methods of the text between the brackets of `methods=[...]`, upper-cased.
std::vector<std::string> route_methods_from_list(std::string_view text);

// A copy of text[start, end) when that range is non-empty, inside the text
// and all ASCII; else empty.
std::string ascii_slice(std::string_view text, std::size_t start, std::size_t end);

}  // namespace corv::lang::python
