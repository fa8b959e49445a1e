// Per-file analysis: confines a walked file to its root, turns away binary
// and non-UTF-8 files, asks the language table for the file's analyser (by
// extension, Makefile name or "#!" line), and stamps the language-independent facts (line count,
// language, kind, resource kind, test and generated marks, search matches,
// Cargo facts, resolved imports) onto the record the analyser returns. A large
// file's analysis waits for its share of the process's memory budget
// (analysis_memory.h); minified code for the syntax tree, and a file whose
// analysis runs out of memory, are recorded without analysis with a warning.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "lang/file_analysis_context.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// The record of one walked file, or an error: invalid data for a binary or
// non-UTF-8 file, not found for a file that disappeared after the walk (both
// with a warning line; the caller skips the file, see `skips_file`), permission
// denied for a file that cannot be read (the caller skips it and says so, see
// `is_unreadable`), and the error that ends the root otherwise.
Result<snapshot::FileAnalysis> analyze_file(const std::filesystem::path& path, const FileAnalysisContext& context,
                                            AnalysisWarnings& warnings);

// Whether an error of analyze_file only skips that file.
bool skips_file(const Error& error);
// Whether an error of analyze_file is a file that cannot be read, which the
// scan skips and reports.
bool is_unreadable(const Error& error);

}  // namespace corv::analyzer
