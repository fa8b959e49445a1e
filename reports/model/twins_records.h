// The report's twins block: exported symbols nothing imports (dead parrots),
// names exported from several files (exact twins) and the barrel findings.
// The records are the finders' own; their descriptions say which members
// the report's views skip and which they read that the finders never write.
#pragma once

#include <string_view>
#include <vector>

#include "findings/barrels/barrel_chaos.h"
#include "findings/report_rules.h"
#include "findings/twins/dead_parrots.h"
#include "findings/twins/exact_twins.h"

namespace corv::reports {

using analyzer::findings::BarrelChaos;
using analyzer::findings::DeadParrot;
using analyzer::findings::ExactTwin;
using analyzer::findings::InconsistentImport;
using analyzer::findings::MissingBarrel;
using analyzer::findings::ReexportChain;
using analyzer::findings::TwinClassification;
using analyzer::findings::TwinLocation;

struct TwinsData {
    static constexpr std::string_view record_name = "TwinsData";
    std::vector<DeadParrot> dead_parrots;
    std::vector<ExactTwin> exact_twins;
    BarrelChaos barrel_chaos;
    bool operator==(const TwinsData&) const = default;
};
template <class V>
void describe(V& v, TwinsData& r) {
    v("dead_parrots", r.dead_parrots, rules::required);
    v("exact_twins", r.exact_twins, rules::required);
    v("barrel_chaos", r.barrel_chaos, rules::required);
}

}  // namespace corv::reports
