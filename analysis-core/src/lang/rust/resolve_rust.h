// Rust import resolution: maps a `use` path (crate::, super::, self::, a
// module name) or a module declaration ("mod::name", "mod::path:file") to the
// Rust file that defines the module, by Rust's file-system conventions.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "discover/path_probes.h"
#include "lang/file_analysis_context.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// A path that starts with the name of one of `crates` and finds no local
// module resolves within that crate (its library file when the rest names
// no module file).
std::optional<std::string> resolve_rust_import(std::string_view import_text,
                                               const std::filesystem::path& importing_file,
                                               const std::filesystem::path& crate_source_dir,
                                               const std::filesystem::path& root, PathProbes& probes,
                                               std::span<const WorkspaceCrate> crates = {});

// The file of a "::"-separated module path below `base`, or nothing.
std::optional<std::filesystem::path> resolve_rust_module_path(std::string_view module_path,
                                                              const std::filesystem::path& base, PathProbes& probes);

// Resolves every open import and re-export of a Rust file within its crate;
// a file outside any crate keeps them open.
void resolve_rust_open_imports(snapshot::FileAnalysis& record, const std::filesystem::path& canonical,
                               const FileAnalysisContext& context);

}  // namespace corv::analyzer
