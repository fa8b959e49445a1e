// One prism run: the context pack of each task framing (each framing finds
// or builds its snapshot anew, as the first may have scanned), scored into
// the prism report. Prints nothing; a framing that fails ends the run with
// its error for the caller to show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "findings/prism/prism_score.h"
#include "session/context_snapshot.h"
#include "session/reuse_or_rescan.h"

namespace corv::session {

struct PrismRequest {
    std::string root;  // the project root, canonical where it can be
    std::vector<std::string> tasks;
    std::optional<std::string> sorrel_project{};  // an empty one is no override
    bool use_sorrel = true;
    std::uint64_t limit = 8;  // listed examples; 0 counts as 1
};

// The first framing whose pack could not be composed.
struct PrismFramingFailure {
    std::string task;
    TaskPackError error;
};

std::variant<analyzer::findings::PrismReport, PrismFramingFailure> run_prism_framings(const PrismRequest& request,
                                                                                     const Rescan& rescan);

// The same with the snapshot found or built once, before the first framing,
// and shared by every framing (a failure to get it is the first framing's).
std::variant<analyzer::findings::PrismReport, PrismFramingFailure> run_prism_framings_on_one_snapshot(
    const PrismRequest& request, const Rescan& rescan);

}  // namespace corv::session
