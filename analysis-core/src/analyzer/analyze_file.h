// Per-file analysis: confines a walked file to its root, turns away binary
// and non-UTF-8 files, picks the language analyser by extension, Makefile
// name or "#!" line, and stamps the language-independent facts (line count,
// language, kind, resource kind, test and generated marks, search matches,
// Cargo facts, resolved imports) onto the record the analyser returns.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer/js/command_filters.h"
#include "analyzer/resolve_js.h"
#include "analyzer/resolver_context.h"
#include "common/error/result.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// What the root analysis hands over for every file of one root; borrowed.
struct FileAnalysisContext {
    std::filesystem::path root;                 // canonical
    std::vector<std::string> python_roots;      // for the Python analyser
    js::CommandNameFilters js_settings;         // for the JS and HTML analysers
    ResolverContext resolver;                   // extension set and the scan's probe memo
    const JsImportResolver* js_aliases = nullptr;  // the root's resolver, when it has one
    std::optional<std::string> search_text;     // fills `matches`
};

// Lines a file's analysis has to tell the user ("[corvane][warn] Skipping
// binary file: ..."), returned to the caller so that files analysed on
// several threads still report in walk order.
using AnalysisWarnings = std::vector<std::string>;

// The record of one walked file, or an error: invalid data for a binary or
// non-UTF-8 file, not found for a file that disappeared after the walk (both
// with a warning line; the caller skips the file, see `skips_file`), and the
// error that ends the root otherwise.
Result<snapshot::FileAnalysis> analyze_file(const std::filesystem::path& path, const FileAnalysisContext& context,
                                            AnalysisWarnings& warnings);

// Whether an error of analyze_file only skips that file.
bool skips_file(const Error& error);

// The tree-sitter query path lives in syntax-extractors, which depends on this
// library, so a program offers it by registering its entry at start. Until
// one is registered, files that would take it go to the full-tree path.
using TreeSitterAnalyser = snapshot::FileAnalysis (*)(std::string_view source, std::string_view file_path,
                                                      std::string record_path);
void register_tree_sitter_analyser(TreeSitterAnalyser analyser);

}  // namespace corv::analyzer
