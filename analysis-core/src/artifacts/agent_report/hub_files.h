// Hub files: the files most central to the import graph (imports, importers,
// exports and command sites), each with the command that slices it.
#pragma once

#include <vector>

#include "reports/model/advice_records.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// At most ten files scoring at least 6, highest score first; equal scores
// keep the records' order.
std::vector<reports::HubFile> build_hub_files(const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::analyzer
