#include "artifacts/analysis_document/twins_data.h"

#include <functional>

#include "findings/barrels/barrel_chaos.h"
#include "findings/twins/dead_parrots.h"
#include "findings/twins/exact_twins.h"
#include "support/side_by_side.h"

namespace corv::analyzer {

reports::TwinsData build_twins_data(const std::vector<snapshot::FileAnalysis>& files,
                                    const std::vector<snapshot::GraphEdge>& edges) {
    reports::TwinsData twins;
    const std::function<void()> finders[] = {
        [&] { twins.dead_parrots = findings::find_symbol_dead_parrots(files, false).dead_parrots; },
        [&] { twins.exact_twins = findings::find_exact_twins(files, false, {}, {}); },
    };
    side_by_side::run_steps(finders);
    twins.barrel_chaos = findings::analyze_barrels(files, edges);
    return twins;
}

}  // namespace corv::analyzer
