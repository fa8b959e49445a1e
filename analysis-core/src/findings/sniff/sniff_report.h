// The short smell summary of `corv sniff`: exact twins, dead parrots and
// crowds, each section only when it was computed. The text is cut to fixed
// sizes (20 twin groups; 10 files of 3 dead parrots; 5 crowds of 5 members);
// the JSON value holds everything.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "findings/crowds/crowd.h"
#include "findings/twins/dead_parrots.h"
#include "findings/twins/exact_twins.h"

namespace corv::analyzer::findings {

struct SniffReport {
    std::optional<std::vector<ExactTwin>> twins;  // absent: not computed
    std::optional<std::vector<DeadParrot>> dead_parrots;
    std::optional<std::vector<Crowd>> crowds;
};

// Twin groups plus dead parrots plus crowds, 0 for a section not computed.
std::size_t sniff_total(const SniffReport& report);

std::string render_sniff_text(const SniffReport& report);

// A section not computed is null; members sorted at every level.
nlohmann::json sniff_to_json(const SniffReport& report);

}  // namespace corv::analyzer::findings
