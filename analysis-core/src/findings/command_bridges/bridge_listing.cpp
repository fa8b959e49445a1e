/*
 * Narrows a copy of the bridges by a selection, and separately renders a list of bridges as one
 * text block each. Both halves take the verdict from `bridge_verdict`, so filter and listing agree
 * on what is missing or unused. The dynamic invokes change the text alone: a bridge kept by
 * `unused_only` can still be printed as "[?]".
 */
#include "findings/command_bridges/bridge_listing.h"

#include <fmt/format.h>

#include <algorithm>

#include "findings/command_bridges/bridge_verdict.h"
#include "snapshot/command_sites.h"
#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

using output::visible;

constexpr std::size_t shown_calls = 3;

template <class Keep>
void keep_only(std::vector<snapshot::CommandBridge>& bridges, Keep keep) {
    // The test is negated because `remove_if` takes what to drop. It keeps the order of the rest
    // and leaves the size as it was, so `erase` must cut the tail.
    bridges.erase(std::remove_if(bridges.begin(), bridges.end(), [&](const auto& bridge) { return !keep(bridge); }),
                  bridges.end());
}

void append_bridge_text(std::string& text, const snapshot::CommandBridge& bridge, const DynamicInvokes& dynamic) {
    const BridgeVerdict verdict = bridge_verdict(bridge);
    // Dynamic invokes soften the Unused verdict alone; a missing handler stays missing whatever
    // they call.
    const bool unseen = verdict == BridgeVerdict::Unused && dynamic.count() > 0;
    const std::string name = visible(bridge.name);
    // A bridge with neither handler nor calls is marked "?" too; the "not seen called" line below
    // is what tells the two apart.
    text += fmt::format("  [{}] {}\n", unseen ? "?" : verdict_text(verdict), name);
    if (!bridge.frontend_calls.empty()) {
        text += fmt::format("    Frontend calls ({}):\n", bridge.frontend_calls.size());
        for (std::size_t i = 0; i < bridge.frontend_calls.size() && i < shown_calls; ++i) {
            const snapshot::LocationPair& call = bridge.frontend_calls[i];
            text += fmt::format("      {}:{}{}\n", visible(call.first), call.second,
                                dynamic.is_dynamic_site(call) ? " (dynamic name)" : "");
        }
        // With 5 calls, 3 are listed and this line says 2 more.
        if (bridge.frontend_calls.size() > shown_calls) {
            text += fmt::format("      ... and {} more\n", bridge.frontend_calls.size() - shown_calls);
        }
    }
    // Tests the stored location, while the verdict reads `has_handler`; a handler without a
    // location gets no Backend line.
    if (bridge.backend_handler) {
        text +=
            fmt::format("    Backend: {}:{}\n", visible(bridge.backend_handler->first), bridge.backend_handler->second);
    }
    if (unseen) {
        text += fmt::format("    [?] not seen called (dynamic invokes present: {})\n", dynamic.count());
    } else if (verdict == BridgeVerdict::Unused) {
        text +=
            fmt::format("    [i] Why: #[tauri::command] defined but no invoke('{}') calls found in frontend.\n", name);
        text += "    Consider: If intentionally unused, remove handler. If needed, add frontend call.\n";
    } else if (verdict == BridgeVerdict::Missing) {
        text += fmt::format("    [!] Why: Frontend calls invoke('{}') but no #[tauri::command] found in Rust.\n", name);
        text += "    Impact: This command will fail at runtime with 'command not found' error.\n";
        // The verdict comes from `is_called`, not from this list, so the list may be empty here
        // and `front()` needs the check.
        if (!bridge.frontend_calls.empty()) {
            text += fmt::format("    First callsite: {}:{}\n", visible(bridge.frontend_calls.front().first),
                                bridge.frontend_calls.front().second);
        }
        text += "    Suggested fix: Add handler to src-tauri/src/commands/ and register in invoke_handler![]\n";
        // A plugin's command is a function of the plugin named after the "|".
        const std::string_view function =
            snapshot::is_plugin_command_key(name) ? std::string_view(name).substr(name.find('|') + 1) : name;
        // The doubled braces are fmt's escape for single ones in the output.
        text += fmt::format("    Stub: #[tauri::command] pub async fn {}(...) -> Result<(), String> {{ todo!() }}\n",
                            function);
    }
    text += "\n";
}

}  // namespace

SelectedBridges select_command_bridges(const std::vector<snapshot::CommandBridge>& bridges,
                                       const BridgeSelection& selection) {
    SelectedBridges selected{bridges, 0};
    std::vector<snapshot::CommandBridge>& kept = selected.bridges;
    if (selection.name) {
        // An empty name is found in every string and so filters nothing out.
        keep_only(kept, [&](const auto& bridge) { return bridge.name.find(*selection.name) != std::string::npos; });
    }
    if (selection.missing_only) {
        keep_only(kept, [](const auto& bridge) { return bridge_verdict(bridge) == BridgeVerdict::Missing; });
    }
    if (selection.unused_only) {
        keep_only(kept, [](const auto& bridge) { return bridge_verdict(bridge) == BridgeVerdict::Unused; });
    }
    // Taken after the filters and before the cut: 12 matches with a limit of 5 leave 5 bridges and
    // a count of 12.
    selected.before_limit = kept.size();
    // The comparison keeps `resize` from growing the list with empty bridges when the limit is
    // above the count. A limit of 0 leaves none.
    if (selection.limit && *selection.limit < kept.size()) kept.resize(*selection.limit);
    return selected;
}

std::string command_bridges_text(const std::vector<snapshot::CommandBridge>& bridges, const DynamicInvokes& dynamic) {
    if (bridges.empty()) return "No command bridges found matching criteria\n";
    std::string text = fmt::format("Tauri Command Bridges ({} total):\n\n", bridges.size());
    for (const snapshot::CommandBridge& bridge : bridges) append_bridge_text(text, bridge, dynamic);
    return text;
}

}  // namespace corv::analyzer::findings
