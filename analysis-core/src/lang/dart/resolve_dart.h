// Dart imports, parts and exports that name a file of the project: a URI
// without a scheme names a file beside the importing one; "package:<name>/x"
// names `lib/x` of the package whose pubspec.yaml, the nearest at or above
// the importing file, declares that name. "dart:" libraries and other
// packages stay open.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lang/file_analysis_context.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::dart {

// The `name:` a pubspec.yaml text declares at its top level, or nothing.
std::optional<std::string> pubspec_name(std::string_view pubspec);

void resolve_dart_imports(snapshot::FileAnalysis& record, const std::filesystem::path& canonical,
                          const analyzer::FileAnalysisContext& context);

}  // namespace corv::lang::dart
