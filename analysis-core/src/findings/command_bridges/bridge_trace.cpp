/*
 * Finds the bridges whose name holds a text and renders them as JSON or as text. The matches are
 * copies, and both renderers take them together with the text searched for, which they only echo
 * and do not search again. The text form passes names and paths through `visible`, the JSON form
 * puts them in as stored.
 */
#include "findings/command_bridges/bridge_trace.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "common/json/value_writer.h"
#include "common/text/unicode.h"
#include "findings/command_bridges/bridge_verdict.h"
#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

using output::visible;

constexpr std::size_t sample_size = 10;
constexpr std::size_t shown_calls = 5;

nlohmann::json location(const snapshot::LocationPair& site) { return nlohmann::json::array({site.first, site.second}); }

// Unlike the listing of all bridges, this block names both sides even when one is absent, so the
// reader sees which half of the bridge is lacking.
void append_match_text(std::string& text, const snapshot::CommandBridge& bridge) {
    const BridgeVerdict verdict = bridge_verdict(bridge);
    text += fmt::format("  [{}] {}\n", verdict_text(verdict), visible(bridge.name));
    if (bridge.backend_handler) {
        text +=
            fmt::format("    Backend: {}:{}\n", visible(bridge.backend_handler->first), bridge.backend_handler->second);
    } else {
        text += "    Backend: (not found)\n";
    }
    if (bridge.frontend_calls.empty()) {
        text += "    Frontend: (no calls)\n";
    } else {
        text += fmt::format("    Frontend calls ({}):\n", bridge.frontend_calls.size());
        // Both bounds are needed: a bridge with 2 calls stops at 2, one with 8 stops at 5 and the
        // line after the loop reports 3 more.
        for (std::size_t i = 0; i < bridge.frontend_calls.size() && i < shown_calls; ++i) {
            text +=
                fmt::format("      {}:{}\n", visible(bridge.frontend_calls[i].first), bridge.frontend_calls[i].second);
        }
        if (bridge.frontend_calls.size() > shown_calls) {
            text += fmt::format("      ... and {} more\n", bridge.frontend_calls.size() - shown_calls);
        }
    }
    // An Ok or Unknown bridge gets no advice, just the closing blank line.
    if (verdict == BridgeVerdict::Unused) {
        text += "    [i] Handler defined but not called from frontend.\n";
        text += fmt::format("    Consider: Remove if unused, or add invoke('{}') call.\n", visible(bridge.name));
    } else if (verdict == BridgeVerdict::Missing) {
        text +=
            fmt::format("    [!] Frontend calls invoke('{}') but no backend handler found.\n", visible(bridge.name));
        text +=
            fmt::format("    Fix: Add #[tauri::command] pub async fn {}(...) in src-tauri/\n", visible(bridge.name));
    }
    text += "\n";
}

}  // namespace

std::vector<snapshot::CommandBridge> trace_command_bridges(const std::vector<snapshot::CommandBridge>& bridges,
                                                           std::string_view handler) {
    // Both sides are lower-cased, the needle once before the loop: "Save" finds "autosave_file".
    const std::string needle = text::to_lower(handler);
    std::vector<snapshot::CommandBridge> matches;
    for (const snapshot::CommandBridge& bridge : bridges) {
        if (text::to_lower(bridge.name).find(needle) != std::string::npos) matches.push_back(bridge);
    }
    return matches;
}

std::string bridge_trace_json(std::string_view handler, const std::vector<snapshot::CommandBridge>& matches) {
    nlohmann::json entries = nlohmann::json::array();
    for (const snapshot::CommandBridge& bridge : matches) {
        nlohmann::json calls = nlohmann::json::array();
        for (const snapshot::LocationPair& call : bridge.frontend_calls) calls.push_back(location(call));
        // The outer braces become a JSON object because each item is a pair that starts with a
        // string; an item of another shape would turn the whole into an array. An absent handler
        // is written as null, so the key is there for every match.
        entries.push_back({{"backend_handler", bridge.backend_handler ? location(*bridge.backend_handler) : nullptr},
                           {"frontend_calls", std::move(calls)},
                           {"has_handler", bridge.has_handler},
                           {"is_called", bridge.is_called},
                           {"name", bridge.name},
                           {"verdict", verdict_json(bridge_verdict(bridge))}});
    }
    // `entries` is moved from here and must not be used afterwards. With no match it is still an
    // empty array, not null.
    const nlohmann::json document = {{"matches", std::move(entries)}, {"query", handler}};
    return json::value_to_text(document) + "\n";
}

std::string bridge_trace_text(std::string_view handler, const std::vector<snapshot::CommandBridge>& matches,
                              const std::vector<snapshot::CommandBridge>& all) {
    // The sample comes from the start of `all` in stored order, not from names close to the text.
    // With 25 bridges, 10 are listed and the last line says 15 more; with none, the heading stands
    // alone.
    if (matches.empty()) {
        std::string text = fmt::format("\nNo command bridges found matching '{}'\n", visible(handler));
        text += "\nAvailable commands (sample):\n";
        for (std::size_t i = 0; i < all.size() && i < sample_size; ++i) text += "  - " + visible(all[i].name) + "\n";
        if (all.size() > sample_size) text += fmt::format("  ... and {} more\n", all.size() - sample_size);
        return text;
    }
    std::string text = fmt::format("\nTrace for '{}' ({} match(es)):\n\n", visible(handler), matches.size());
    for (const snapshot::CommandBridge& bridge : matches) append_match_text(text, bridge);
    return text;
}

}  // namespace corv::analyzer::findings
