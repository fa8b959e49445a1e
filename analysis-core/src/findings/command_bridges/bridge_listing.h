// `corv commands`: the snapshot's command bridges, optionally narrowed to a
// name, to the missing or the unused ones, and to a first few; the listing
// text with the reason and fix of each missing or unused bridge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "findings/command_bridges/dynamic_invokes.h"
#include "snapshot/bridges.h"

namespace corv::analyzer::findings {

struct BridgeSelection {
    std::optional<std::string> name;  // case-sensitive substring
    bool missing_only = false;
    bool unused_only = false;  // with `missing_only` nothing is left
    std::optional<std::uint64_t> limit;
};

struct SelectedBridges {
    std::vector<snapshot::CommandBridge> bridges;  // stored order
    std::size_t before_limit = 0;
};

SelectedBridges select_command_bridges(const std::vector<snapshot::CommandBridge>& bridges,
                                       const BridgeSelection& selection);

// A call site among `dynamic`'s is marked "(dynamic name)"; while dynamic
// invokes exist, a handler no call reaches is "[?] not seen called", never
// UNUSED.
std::string command_bridges_text(const std::vector<snapshot::CommandBridge>& bridges, const DynamicInvokes& dynamic);

}  // namespace corv::analyzer::findings
