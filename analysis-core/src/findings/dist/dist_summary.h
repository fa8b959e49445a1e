// The text summary of a bundle distribution report, as `corv dist` prints
// it: the counts block, the candidate classes and the top candidates with
// their first note. Repository text in it (paths, names, notes) is shown
// with control characters made visible.
#pragma once

#include <optional>
#include <string>

#include "reports/model/dist_records.h"

namespace corv::analyzer::dist {

// `report_path` is the `--report` path as given, when there is one.
std::string render_dist_summary(const reports::DistReport& report, const std::optional<std::string>& report_path);

}  // namespace corv::analyzer::dist
