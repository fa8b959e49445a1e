// Includes that name a file beside the including one: Makefile and shell
// includes, and Zig imports (except the built-in modules). The answer is a
// resolved path text like every other resolver's: relative to the root when
// the file lies under it, else the absolute path; never a file outside the
// project directory (`boundary`, canonical), which is not even probed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "discover/path_probes.h"
#include "lang/file_analysis_context.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// `source` absolute, or relative to the including file's directory; the file
// must exist inside `boundary`.
std::optional<std::string> resolve_relative_include(std::string_view source, const std::filesystem::path& including_file,
                                                    const std::filesystem::path& root,
                                                    const std::filesystem::path& boundary, PathProbes& probes);

// "std", "root" and "builtin" are Zig's own modules and stay unresolved.
std::optional<std::string> resolve_zig_import(std::string_view source, const std::filesystem::path& including_file,
                                              const std::filesystem::path& root, const std::filesystem::path& boundary,
                                              PathProbes& probes);

// Resolves every open import of a Makefile or shell script as an include
// beside it, marking what it finds `Local`.
void resolve_include_imports(snapshot::FileAnalysis& record, const std::filesystem::path& canonical,
                             const FileAnalysisContext& context);

// The same for a Zig file's imports, Zig's own modules left open.
void resolve_zig_imports(snapshot::FileAnalysis& record, const std::filesystem::path& canonical,
                         const FileAnalysisContext& context);

}  // namespace corv::analyzer
