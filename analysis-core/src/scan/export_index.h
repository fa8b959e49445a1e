// Which exports a root analysis files into the export index: not those of
// test files, re-exports, default exports, a declaration file's "default",
// Makefile targets, non-function shell exports, nor the configured ignored
// names and prefixes. The watch patch rebuilds the index with the same rule.
#pragma once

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

}  // namespace corv::analyzer
