/*
 * Collects the names of the bridges that have at least one site in a file the caller's predicate
 * accepts, command bridges first and then event bridges. The predicate is handed the path text as
 * the snapshot stores it, so it must compare in that form. A bridge's sites are folded into one
 * flag, so several matches still add its name once.
 */
#include "findings/slices/touching_bridges.h"

#include <algorithm>

namespace corv::analyzer::findings {

TouchingBridges find_touching_bridges(const snapshot::Snapshot& snapshot,
                                      const std::function<bool(std::string_view)>& touches) {
    TouchingBridges found;
    for (const snapshot::CommandBridge& bridge : snapshot.command_bridges) {
        // A bridge without a backend handler is judged by its frontend calls alone.
        const bool touched =
            std::any_of(bridge.frontend_calls.begin(), bridge.frontend_calls.end(),
                        [&](const snapshot::LocationPair& call) { return touches(call.first); }) ||
            (bridge.backend_handler && touches(bridge.backend_handler->first));
        if (touched) found.command_bridges.push_back(bridge.name);
    }
    for (const snapshot::EventBridge& bridge : snapshot.event_bridges) {
        const bool touched =
            std::any_of(bridge.emits.begin(), bridge.emits.end(),
                        [&](const snapshot::EmitSite& emit) { return touches(std::get<0>(emit)); }) ||
            std::any_of(bridge.listens.begin(), bridge.listens.end(),
                        [&](const snapshot::LocationPair& listen) { return touches(listen.first); });
        if (touched) found.event_bridges.push_back(bridge.name);
    }
    return found;
}

}  // namespace corv::analyzer::findings
