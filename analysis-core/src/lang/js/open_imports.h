// Resolution of the imports and re-exports a JS/TS, CSS or HTML analyser
// left open: through the root's aliases first, then, for a relative one, as
// a file or index file beside the importing one.
#pragma once

#include <filesystem>

#include "lang/file_analysis_context.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

void resolve_open_js_imports(snapshot::FileAnalysis& record, const std::filesystem::path& canonical,
                             const FileAnalysisContext& context);

}  // namespace corv::analyzer
