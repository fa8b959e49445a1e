// Which exports a root analysis files into the export index: not those of
// test files, re-exports, default exports, a declaration file's "default",
// Makefile targets, non-function shell exports, nor the configured ignored
// names and prefixes. The watch patch rebuilds the index with the same rule.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scan/scan_context.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

bool indexes_export(const snapshot::FileAnalysis& record, const snapshot::ExportSymbol& symbol,
                    const ScanContext& context);

// The record's indexed export names, in export order (a name exported twice
// is listed twice).
std::vector<std::string> indexed_export_names(const snapshot::FileAnalysis& record, const ScanContext& context);

// name -> the paths of the files exporting it, in file order, once per export.
using ExportIndex = std::map<std::string, std::vector<std::string>>;

// The export index of `files` files, file `i` exporting `names_of(i)` from
// `path_of(i)`: the index that inserting them file by file gives, built on
// the pool in shards of names by ranges of the names.
ExportIndex build_export_index(std::size_t files,
                               const std::function<const std::vector<std::string>&(std::size_t)>& names_of,
                               const std::function<const std::string&(std::size_t)>& path_of);

}  // namespace corv::analyzer
