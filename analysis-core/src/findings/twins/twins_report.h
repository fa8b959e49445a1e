// The answer of the twins command: dead parrots grouped by file, exact twins
// split into duplicates and namesakes/mirrors, route twins and barrel chaos,
// as text (repository text escaped for the terminal) or as one JSON document.
// The findings come in computed; this only renders them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "findings/barrels/barrel_chaos.h"
#include "findings/twins/dead_parrots.h"
#include "findings/twins/exact_twins.h"
#include "findings/twins/route_twins.h"

namespace corv::analyzer::findings {

struct TwinsReport {
    DeadParrotReport dead_parrots;           // the list already filtered
    std::vector<ExactTwin> exact_twins;      // empty with --dead-only
    std::vector<RouteTwinGroup> route_twins;  // empty with --dead-only
    std::optional<BarrelChaos> barrel_chaos;  // absent with --dead-only
};

// One twin group: symbol, class, action, its locations and, when some but
// not all of them are never imported, a tip; then an empty line.
std::string print_twin_group(const ExactTwin& twin);

std::string render_twins_text(const TwinsReport& report);

// The JSON document, pretty and without a final line feed, written as it
// goes: members sorted at every level; a similarity is the 32-bit value
// widened.
std::string render_twins_json(const TwinsReport& report);

}  // namespace corv::analyzer::findings
