// Console listing of dead exports: text for people (marker, confidence,
// symbol, location and reason per entry), a pretty JSON array, or one
// compact JSON object per line. Shapes finished lists only.
//
// `print_dead_exports` writes to stdout itself: a server, whose stdout
// carries the protocol, never calls it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "findings/dead_exports/dead_export.h"
#include "output/output_format.h"

namespace corv::analyzer::findings {

// At most `limit` entries, in list order.
std::string render_dead_exports(const std::vector<findings::DeadExport>& dead, corv::output::OutputFormat format,
                                bool high_confidence, std::size_t limit);
void print_dead_exports(const std::vector<findings::DeadExport>& dead, corv::output::OutputFormat format,
                        bool high_confidence, std::size_t limit);

}  // namespace corv::analyzer::findings
