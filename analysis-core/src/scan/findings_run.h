// The findings of the tree as it is now: a fresh scan of the roots that
// reads and writes no cache, an in-memory snapshot of it with semantic
// facts, and the findings payload built from both.
#pragma once

#include <string>
#include <vector>

#include "common/error/result.h"
#include "findings/findings_payload/findings_builder.h"
#include "scan/scan_config.h"

namespace corv::analyzer {

// Without `--ext` the scan takes the code extension set (Python included).
// The project configuration's library mode and example globs fill in what
// the options leave open.
Result<findings::FindingsReport> findings_of_fresh_scan(const std::vector<std::string>& roots, ScanConfig config,
                                                        findings::FindingsOptions options);

}  // namespace corv::analyzer
