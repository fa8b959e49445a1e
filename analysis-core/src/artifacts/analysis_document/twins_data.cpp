#include "artifacts/analysis_document/twins_data.h"

#include <functional>

#include "findings/barrels/barrel_chaos.h"
#include "findings/twins/dead_parrots.h"
#include "findings/twins/exact_twins.h"
#include "support/side_by_side.h"

namespace corv::analyzer {

reports::TwinsData build_twins_data(RootScanResult& root) {
    reports::TwinsData twins;
    const std::function<void()> finders[] = {
        [&] { twins.dead_parrots = findings::find_symbol_dead_parrots(root.files, false).dead_parrots; },
        [&] { twins.exact_twins = findings::find_exact_twins(root.files, false, {}, {}); },
    };
    side_by_side::run_steps(finders);
    snapshot::Snapshot barrels_view;
    barrels_view.files.swap(root.files);
    barrels_view.edges.swap(root.edges);
    barrels_view.barrels.swap(root.barrels);
    barrels_view.metadata.roots = {root.root};
    barrels_view.metadata.languages = root.languages;
    barrels_view.metadata.file_count = barrels_view.files.size();
    for (const snapshot::FileAnalysis& file : barrels_view.files) barrels_view.metadata.total_loc += file.loc;
    twins.barrel_chaos = findings::analyze_barrels(barrels_view);
    root.files.swap(barrels_view.files);
    root.edges.swap(barrels_view.edges);
    root.barrels.swap(barrels_view.barrels);
    return twins;
}

}  // namespace corv::analyzer
