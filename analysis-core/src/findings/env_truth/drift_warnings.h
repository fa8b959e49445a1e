// The drift a declaration shows: code reading an undeclared variable,
// declarations nobody reads, plain values that disagree, an older winner
// overriding a fresher runner-up, a sealed winner older than a plain value,
// and encrypted values that cannot be compared.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "findings/env_truth/env_records.h"
#include "findings/env_truth/env_report.h"

namespace corv::analyzer::findings {

// `sources` sorted with the winner first; `contracts` says the snapshot has
// environment contracts (without them nothing can be called unread).
std::vector<EnvTruthWarning> evaluate_drift_warnings(std::string_view name, const std::vector<EnvSource>& sources,
                                                     const std::vector<EnvReadSite>& reads, bool contracts,
                                                     std::uint32_t stale_threshold_days);

}  // namespace corv::analyzer::findings
