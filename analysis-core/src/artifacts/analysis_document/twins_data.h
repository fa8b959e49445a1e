// The twins block of a root's report data: its dead parrots, exact twins and
// barrel findings, the barrel findings computed over a snapshot assembled
// from the root's records for that call only.
#pragma once

#include "artifacts/analysis_document/root_scan_result.h"
#include "reports/model/twins_records.h"

namespace corv::analyzer {

reports::TwinsData build_twins_data(RootScanResult& root);

}  // namespace corv::analyzer
