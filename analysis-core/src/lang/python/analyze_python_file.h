// Analysis of one Python source file into its FileAnalysis record: the file
// flags (test, typed package, namespace package), the line pass (imports,
// re-exports, declarations, decorators), then whole-text scans in a fixed
// order (dynamic imports, `__all__`, entry points, name uses, dynamic code,
// race indicators, log messages, symbol usages). There is no parser.
// File-system access is limited to the resolvers' probes, the two package
// probes and the read of a star re-export's target, all below the root.
#pragma once

#include <string>
#include <string_view>

#include "lang/python/helpers.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::python {

// Whether a file is a package initialiser, by its path: named exactly "__init__.py".
bool is_package_init(std::string_view path);

// What the files around an analysed one say of its package.
struct PackageFlags {
    bool typed = false;              // a py.typed in its folder or one above, up to the root
    bool namespace_package = false;  // no __init__ up to the root, and Python files beside it
    bool operator==(const PackageFlags&) const = default;
};
PackageFlags package_flags(const PythonSettings& settings);

// Never fails. `record_path` is the record's path (relative to the root);
// `settings.file_path` the file's own path as the scan walked it.
snapshot::FileAnalysis analyze_python_file(std::string_view text, std::string record_path,
                                           const PythonSettings& settings);

}  // namespace corv::lang::python
