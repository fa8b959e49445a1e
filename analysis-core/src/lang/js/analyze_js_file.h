// Analysis of one JavaScript/TypeScript file or single-file component into
// its FileAnalysis record, on the full syntax tree: parse, module visitor,
// component steps, then the symbol pass on the semantic analysis.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "lang/file_analysis_context.h"
#include "lang/js/command_filters.h"
#include "lang/js/resolve_js.h"
#include "lang/resolver_context.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// Whether `CORVANE_PARSER` (read on every call) selects the tree-sitter path:
// "tree-sitter", "treesitter" or "ts", trimmed and in any ASCII case.
bool use_tree_sitter_parser();

// Never fails: a text the parser cannot read yields a poorer record.
// `js_import_resolver` may be null (the scan has no tsconfig). With
// `CORVANE_VERBOSE` set, the parser's errors are reported as lines appended
// to `reports` (a scan prints them in walk order), or straight to stderr
// when there is none.
snapshot::FileAnalysis analyze_js_file(std::string_view source, std::string_view file_path,
                                       const std::filesystem::path& root_path, const ResolverContext& resolver_context,
                                       const JsImportResolver* js_import_resolver, std::string record_path,
                                       const js::CommandNameFilters& command_filters,
                                       AnalysisWarnings* reports = nullptr);

}  // namespace corv::analyzer
