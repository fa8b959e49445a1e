/*
 * Holds the predicates that decide an event's role, kept in one place so that the contract
 * findings and the text listing agree. They keep no state and judge a bridge only by its name and
 * its emit and listen sites.
 */
#include "findings/event_bridges/event_roles.h"

#include <algorithm>
#include <array>
#include <string>

#include "snapshot/event_aliases.h"

namespace corv::analyzer::findings {

bool is_runtime_event(std::string_view name) { return name.starts_with("tauri://"); }

namespace {

// Events of the browser's elements, windows and documents and of Node.js
// processes, streams and emitters, in byte order.
constexpr std::array<std::string_view, 73> kPlatformEvents{
    "DOMContentLoaded", "abort", "afterprint", "animationend", "animationstart", "beforeinput", "beforeprint",
    "beforeunload", "blur", "change", "click", "close", "connection", "contextmenu", "copy", "cut", "data",
    "dblclick", "drag", "dragend", "dragenter", "dragleave", "dragover", "dragstart", "drain", "drop", "end",
    "error", "exit", "finish", "focus", "focusin", "focusout", "fullscreenchange", "hashchange", "input",
    "keydown", "keypress", "keyup", "languagechange", "load", "message", "mousedown", "mouseenter", "mouseleave",
    "mousemove", "mouseout", "mouseover", "mouseup", "offline", "online", "open", "paste", "pointerdown",
    "pointermove", "pointerup", "popstate", "progress", "readable", "readystatechange", "resize", "scroll",
    "selectionchange", "storage", "submit", "timeout", "touchend", "touchmove", "touchstart", "transitionend",
    "uncaughtException", "unhandledrejection", "visibilitychange"};
// The lookup below is a binary search and needs this order. Upper case sorts before lower case,
// which puts "DOMContentLoaded" first; a name added out of place stops the build.
static_assert(std::is_sorted(kPlatformEvents.begin(), kPlatformEvents.end()));

}  // namespace

// Listed names must match exactly, including case: "resize" is a platform event, "Resize" is not.
bool is_platform_event(std::string_view name) {
    return is_runtime_event(name) || std::binary_search(kPlatformEvents.begin(), kPlatformEvents.end(), name);
}

std::string_view unquoted_event_name(std::string_view written) {
    // The length test keeps a lone quote from serving as both its own opening and closing mark.
    // Mismatched quotes and backticks are left as written.
    const bool quoted = written.size() >= 2 && (written.front() == '"' || written.front() == '\'') &&
                        written.back() == written.front();
    return quoted ? written.substr(1, written.size() - 2) : written;
}

bool is_literal_event_kind(std::string_view kind) { return kind.ends_with("_literal"); }

std::string_view ghost_confidence(bool literal_name, bool dynamic_listeners) {
    return literal_name && !dynamic_listeners ? "high" : "low";
}

bool has_dynamic_listeners(const std::vector<snapshot::FileAnalysis>& files) {
    return std::any_of(files.begin(), files.end(), [](const snapshot::FileAnalysis& file) {
        return std::any_of(file.event_listens.begin(), file.event_listens.end(), snapshot::is_dynamic_event);
    });
}

// Platform names are not exempt here, unlike for orphans: an emitted "message" that nothing
// listens to is still a ghost.
bool is_ghost_event(const snapshot::EventBridge& bridge) { return !bridge.emits.empty() && bridge.listens.empty(); }

bool is_orphan_listener_event(const snapshot::EventBridge& bridge) {
    return !bridge.listens.empty() && bridge.emits.empty() && !is_platform_event(bridge.name);
}

bool has_racing_emitters(const snapshot::EventBridge& bridge) {
    // Comparing with the first path is enough, since if any two paths differ, at least one differs
    // from the first. Several emits in one file are no race, and with no emits the body never
    // runs, so front() isn't reached.
    for (const auto& [path, line, kind] : bridge.emits) {
        if (path != std::get<0>(bridge.emits.front())) return true;
    }
    return false;
}

}  // namespace corv::analyzer::findings
