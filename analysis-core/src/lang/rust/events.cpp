/*
 * Finds Tauri emit and listen calls in Rust source and turns each accepted match into an EventRef.
 * Constants have to be added to the record first, because targets are resolved against its
 * `event_consts`. One routine serves all three call patterns and joins its prefix to the target's
 * kind, giving kinds such as `emit_literal` or `listen_const`.
 */
#include "lang/rust/events.h"

#include <algorithm>
#include <iterator>

#include "common/text/unicode.h"
#include "lang/rust/helpers.h"
#include "lang/rust/patterns.h"

namespace corv::lang::rust {

namespace {

// A capture such as `data))` gives `data`; one that holds nothing but closing parentheses gives no
// payload instead of an empty text.
std::optional<std::string> payload_of(const regex::Captures& match) {
    std::string_view payload = text::trim(match.str("payload"));
    while (payload.ends_with(')')) payload.remove_suffix(1);
    payload = text::trim(payload);
    if (payload.empty()) return std::nullopt;
    return std::string(payload);
}

std::vector<snapshot::EventRef> calls_of(const regex::Regex& pattern, std::string_view prefix, bool with_payload,
                                         std::string_view source, const text::LineIndex& lines,
                                         const snapshot::FileAnalysis& record) {
    std::vector<snapshot::EventRef> calls;
    for (const regex::Captures& match : pattern.captures_all(source)) {
        // `emit_to` names its event second: its own pattern reads it.
        if (match.name("method") && match.str("method").ends_with("_to")) continue;
        std::optional<EventTarget> target = resolve_event_target(record.event_consts, match.str("target"));
        // A target not taken for an event name drops the whole call, so unrelated methods with the
        // same name leave no entry.
        if (!target) continue;
        snapshot::EventRef call;
        call.name = std::move(target->name);
        call.kind = std::string(prefix) + target->kind;
        call.raw_name = std::move(target->raw_name);
        if (with_payload) call.payload = payload_of(match);
        call.line = lines.line_of(match.whole().start);
        call.is_dynamic = target->is_dynamic;
        calls.push_back(std::move(call));
    }
    return calls;
}

}  // namespace

void add_event_consts(std::string_view source, snapshot::FileAnalysis& record) {
    for (const regex::Captures& match : str_const_pattern().captures_all(source)) {
        // Assignment overwrites, so a constant declared twice keeps its last value.
        record.event_consts[std::string(match.str(1))] = std::string(match.str(2));
    }
}

EventCalls find_event_calls(std::string_view source, const text::LineIndex& lines,
                            const snapshot::FileAnalysis& record) {
    EventCalls calls{calls_of(emit_call_pattern(), "emit_", true, source, lines, record),
                     calls_of(listen_call_pattern(), "listen_", false, source, lines, record)};
    std::vector<snapshot::EventRef> targeted = calls_of(emit_to_call_pattern(), "emit_", true, source, lines, record);
    if (!targeted.empty()) {
        calls.emits.insert(calls.emits.end(), std::make_move_iterator(targeted.begin()),
                           std::make_move_iterator(targeted.end()));
        // The `emit_to` calls come from a separate pass and sit at the end until sorted. Stability
        // keeps the order of calls on one line, plain emits before `emit_to` ones.
        std::stable_sort(calls.emits.begin(), calls.emits.end(),
                         [](const snapshot::EventRef& a, const snapshot::EventRef& b) { return a.line < b.line; });
    }
    return calls;
}

}  // namespace corv::lang::rust
