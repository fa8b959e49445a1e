// The tree-sitter analysis path of a plain script file (chosen with
// CORVANE_PARSER): parses it with the grammar its extension names and fills
// only the record's imports, exports and symbol usages from three queries.
#pragma once

#include <string>
#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::syntax {

// Never fails: no grammar for the extension, an unusable grammar or a parse
// without a tree give the empty record with only `path` set.
snapshot::FileAnalysis analyze_js_file_tree_sitter(std::string_view source, std::string_view file_path,
                                                   std::string record_path);

// Offers this path to the scan's file dispatch. The programs call it once at
// start; the library that dispatches cannot depend on this one. A server
// calls it as corv's main does, or its scans differ from corv's.
void register_tree_sitter_path();

}  // namespace corv::syntax
