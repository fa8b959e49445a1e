/*
 * Splits the twins analysis into three closures that each write one member of the caller's block,
 * so they share no written state. Nothing is computed until a step is called.
 */
#include "artifacts/analysis_document/twins_data.h"

#include "findings/twins/dead_parrots.h"
#include "findings/twins/exact_twins.h"

namespace corv::analyzer {

std::vector<std::function<void()>> twins_data_steps(reports::TwinsData& twins,
                                                    const std::vector<snapshot::FileAnalysis>& files,
                                                    const std::vector<snapshot::GraphEdge>& edges,
                                                    const std::shared_future<findings::BarrelChaos>* barrels) {
    return {
        [&twins, &files] { twins.dead_parrots = findings::find_symbol_dead_parrots(files, false).dead_parrots; },
        [&twins, &files] { twins.exact_twins = findings::find_exact_twins(files, false, {}, {}); },
        [&twins, &files, &edges, barrels] {
            // `get` waits for the shared result and returns a reference, so the findings are
            // copied and other holders can still read them.
            twins.barrel_chaos = barrels ? barrels->get() : findings::analyze_barrels(files, edges);
        },
    };
}

}  // namespace corv::analyzer
