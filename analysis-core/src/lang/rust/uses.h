// The Rust passes that record which names a file uses: the types of public
// function signatures, the file's distinct used names (`local_uses`, gathered
// by several lexical scans, every identifier of the file included) and where
// those names occur line by line (`symbol_usages`, at most 1500).
#pragma once

#include <string_view>

#include "common/text/line_index.h"
#include "lang/rust/helpers.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::rust {

// Appends the signature uses of the public functions of `filtered` (indexed
// by `filtered_lines`) and adds their type names to `uses`.
void add_signature_uses(std::string_view filtered, const text::LineIndex& filtered_lines, NameList& uses,
                        snapshot::FileAnalysis& record);

// Completes `uses` from the texts and the record's imports, stores it as
// `record.local_uses` without the standard wrappers, then fills
// `record.symbol_usages` from it.
void set_local_uses(std::string_view source, std::string_view filtered, NameList& uses, snapshot::FileAnalysis& record);

}  // namespace corv::lang::rust
