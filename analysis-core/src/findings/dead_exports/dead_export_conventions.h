// Language and framework channels through which an export is used without
// an import the analysers record: Rust crate-relative paths, Svelte
// component methods, JSX runtimes, Flow and ambient TypeScript types, and
// names that Python code generates at run time. Each predicate tells the
// dead-export pass that one export is used; none reads the file system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// (raw path, imported name) of an import marked crate-, super- or
// self-relative.
struct CrateRelativeImport {
    std::string raw_path;
    std::string name;
};

// The crate-relative imports of a run, grouped by the export name they can
// resolve to (the imported name without non-identifier characters at either
// end), so that each export meets only the imports of its own name.
struct CrateRelativeImportIndex {
    std::unordered_map<std::string, std::vector<CrateRelativeImport>> by_core_name;
};

void add_crate_relative_import(CrateRelativeImportIndex& index, std::string raw_path, std::string name);

// Whether one crate-relative import resolves to the export `export_name` of
// the Rust file at `file_path`.
bool crate_path_import_counts(const CrateRelativeImport& import, std::string_view export_name,
                              std::string_view file_path);
// How many of the imports resolve to that export.
std::size_t count_crate_path_imports(const CrateRelativeImportIndex& index, std::string_view export_name,
                                     std::string_view file_path);

// Whether a default import of the export's file uses the export: its kind is
// "default", whatever its name. A component's default export is recorded
// under the file's stem, which a default import (its name "default") never
// names.
bool default_import_uses(const snapshot::ExportSymbol& symbol);

bool is_svelte_component_api(std::string_view path, std::string_view name);
bool is_jsx_runtime_export(std::string_view name, std::string_view path);
bool is_flow_type_export(std::string_view kind, const snapshot::FileAnalysis& file);
bool is_ambient_type_export(std::string_view kind, const snapshot::FileAnalysis& file);
bool matches_dynamic_exec_template(std::string_view name, const snapshot::FileAnalysis& file);
bool has_sys_modules_injection(const snapshot::FileAnalysis& file);

}  // namespace corv::analyzer::findings
