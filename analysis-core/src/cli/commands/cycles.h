// `corv cycles`: the import cycles of the snapshot of the given roots,
// classified, in the default or the older layout or as JSON, with the lazy
// cycles under their own heading; `--breaking-only` keeps only breaking
// cycles and fails when any is left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/outcome.h"
#include "findings/cycles/cycle_classification.h"
#include "snapshot/snapshot.h"

namespace corv::cli {

// The strict cycles the command lists, the counts by class of those it
// reports (listed or not), the summary line and the exit status.
struct CyclesSelection {
    std::vector<analyzer::findings::CycleClassification> kept;
    analyzer::findings::CycleClassCounts counts;
    std::string summary;
    std::uint32_t status = 0;
};
// `counts` are of every strict cycle found, `strict` those listed.
CyclesSelection select_reported_cycles(std::vector<analyzer::findings::CycleClassification> strict,
                                       const analyzer::findings::CycleClassCounts& counts, bool breaking_only);

// The text section of lazy cycles: heading, the cycles in the chosen
// layout and a sample of lazy edges.
std::string render_lazy_cycles_section(const std::vector<analyzer::findings::CycleClassification>& lazy,
                                       const std::vector<snapshot::GraphEdge>& edges, bool legacy);

Exit run_cycles_command(const CyclesCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
