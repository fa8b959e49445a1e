// The Rust passes that record what a file brings in and passes on: `use`
// declarations as imports, `pub use` as re-exports (with an export per name
// made public) and file-module declarations (`mod name;`) as imports marked
// as module declarations. Resolution to files happens later, in the scan.
#pragma once

#include <string_view>

#include "common/text/line_index.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::rust {

// `filtered` is the text without test code and body-local uses; `lines`
// indexes it.
void add_use_imports(std::string_view filtered, const text::LineIndex& lines, snapshot::FileAnalysis& record);
void add_pub_use_reexports(std::string_view source, snapshot::FileAnalysis& record);
void add_mod_declarations(std::string_view filtered, snapshot::FileAnalysis& record);

}  // namespace corv::lang::rust
