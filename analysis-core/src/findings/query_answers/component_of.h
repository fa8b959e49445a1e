// `component-of`: the barrels that re-export a file and the files that
// import it. A snapshot path names the target when it equals it or ends
// with it as whole components; a barrel's target (a module key) when its
// module id does so with the target's module id.
#pragma once

#include <string_view>

#include "findings/query_answers/query_result.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// Barrels first ("barrel with N re-exports", each once), then one entry per
// matching import edge ("parent module"; edges are not de-duplicated).
QueryResult query_component_of(const snapshot::Snapshot& snapshot, std::string_view target);

}  // namespace corv::analyzer::findings
