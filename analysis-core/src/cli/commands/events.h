// `corv events`: the event bridges of one root's snapshot, window-sync
// events apart, as a listing or as JSON records.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_events_command(const EventsCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
