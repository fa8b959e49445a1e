// The JS/TS row's analyser: the tree-sitter query path for script files when
// `CORVANE_PARSER` asks for it and the program offers one, else the
// full-tree analysis (which also reads components and every file that no
// other row takes).
#pragma once

#include <string>
#include <string_view>

#include "lang/registry.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// The tree-sitter query path lives in syntax-extractors, which depends on this
// library, so a program offers it by registering its entry at start. Until
// one is registered, files that would take it go to the full-tree path.
using TreeSitterAnalyser = snapshot::FileAnalysis (*)(std::string_view source, std::string_view file_path,
                                                      std::string record_path);
void register_tree_sitter_analyser(TreeSitterAnalyser analyser);

snapshot::FileAnalysis analyse_js_family_file(AnalyserInput input);

}  // namespace corv::analyzer
