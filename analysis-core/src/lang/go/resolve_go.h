// Go imports of the importing file's own module: a path that starts with
// the `module` path of the nearest go.mod at or above the file names a
// package directory of that module, and the import reaches every file of
// the package (its `_test.go` files aside). Standard-library and
// third-party paths stay open. The import's target is the package's first
// file by name; its graph edges go to every file of the package.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/file_analysis_context.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::go {

// The module path a go.mod text declares, or nothing.
std::optional<std::string> go_module_path(std::string_view go_mod);

// The directory below `module_dir` that `import_path` names within module
// `module_path`, or nothing for a path of another module.
std::optional<std::string> go_package_dir(std::string_view import_path, std::string_view module_path,
                                          const std::string& module_dir);

void resolve_go_imports(snapshot::FileAnalysis& record, const std::filesystem::path& canonical,
                        const analyzer::FileAnalysisContext& context);

// The package's other files, besides the resolved one, that a resolved
// import reaches.
void go_package_targets(const snapshot::ImportEntry& entry, const analyzer::FileAnalysisContext& context,
                        std::vector<std::string>& targets);

}  // namespace corv::lang::go
