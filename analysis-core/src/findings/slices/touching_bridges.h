// The names of the command and event bridges that touch a set of files, as
// the slice and focus views list them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct TouchingBridges {
    std::vector<std::string> command_bridges;  // snapshot order, each once
    std::vector<std::string> event_bridges;    // snapshot order, each once
};

// A command bridge touches when a frontend call or its backend handler lies
// in a file `touches` accepts; an event bridge when an emit or a listen does.
TouchingBridges find_touching_bridges(const snapshot::Snapshot& snapshot,
                                      const std::function<bool(std::string_view)>& touches);

}  // namespace corv::analyzer::findings
