// Hub files: the files most central to the import graph (imports, importers,
// exports and command sites), each with the command that slices it.
#pragma once

#include <vector>

#include "reports/model/advice_records.h"
#include "snapshot/file_analysis.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// At most ten files scoring at least 6, highest score first; equal scores
// keep the records' order. A file's importers are its distinct direct
// importers over `edges`.
std::vector<reports::HubFile> build_hub_files(const std::vector<snapshot::FileAnalysis>& files,
                                              const std::vector<snapshot::GraphEdge>& edges);

}  // namespace corv::analyzer
