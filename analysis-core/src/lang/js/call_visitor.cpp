#include "lang/js/call_visitor.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "lang/js/literals.h"
#include "lang/js/module_visitor.h"

namespace corv::analyzer::js {
namespace {

// The callee's name: an identifier, or the last property of a static member
// access; none for any other callee.
std::optional<std::string_view> callee_name(Node callee, std::string_view source) {
    if (callee.is(NodeKind::identifier)) return callee.text(source);
    if (callee.is(NodeKind::member_expression)) {
        const Node property = callee.field(Field::property);
        if (property.is(NodeKind::property_identifier)) return property.text(source);
    }
    return std::nullopt;
}

// The command text of a first argument: a string literal's value, or the raw
// text of a template literal without substitutions.
std::optional<std::string> command_text(Node argument, std::string_view source) {
    if (argument.is(NodeKind::string)) return string_literal_value(argument, source);
    if (argument.is(NodeKind::template_string) && template_substitutions(argument).empty()) {
        const std::vector<std::string_view> parts = template_raw_parts(argument, source);
        if (parts.size() == 1) return std::string(parts.front());
    }
    return std::nullopt;
}

// `TauriEvent.DRAG_DROP`: a member of a declared enum or namespace,
// recorded under "Enum.MEMBER" among the event constants.
bool is_constant_member(Node argument) {
    return argument.is(NodeKind::member_expression) && argument.field(Field::object).is(NodeKind::identifier) &&
           argument.field(Field::property).is(NodeKind::property_identifier);
}

struct EventName {
    std::string form;
    std::string name;
    std::optional<std::string> raw_name;
    bool is_dynamic = false;
};

EventName event_name_form(const JsVisitorContext& context, Node argument) {
    const std::string_view source = context.parsed_text;
    if (argument.is(NodeKind::string)) {
        std::string value = string_literal_value(argument, source);
        return {"literal", value, value, false};
    }
    if (argument.is(NodeKind::template_string)) {
        const std::vector<std::string_view> parts = template_raw_parts(argument, source);
        if (template_substitutions(argument).empty()) {
            if (parts.size() == 1) return {"literal", std::string(parts.front()), std::string(parts.front()), false};
        } else {
            // Written without its backticks, placeholders shown as "${...}".
            std::string name;
            std::string raw;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (i > 0) {
                    name += "*";
                    raw += "${...}";
                }
                name += parts[i];
                raw += parts[i];
            }
            return {"dynamic", std::move(name), std::move(raw), true};
        }
    }
    if (argument.is(NodeKind::identifier) || is_constant_member(argument)) {
        std::string identifier(argument.text(source));
        if (auto found = context.record.event_consts.find(identifier); found != context.record.event_consts.end()) {
            return {"const", found->second, identifier, false};
        }
        // Another file's constant may still name it; else it stays dynamic.
        return {"ident", identifier, identifier, false};
    }
    return {"unknown", "?", std::nullopt, false};
}

// Listener registrations whose first argument is the event, as functions or
// as methods of any receiver. Being common words, they count only when that
// argument names an event (a literal, a template or a constant), never with
// a callback or a variable first.
constexpr std::array<std::string_view, 8> kListenerCalls{"on",        "once",        "addEventListener", "addListener",
                                                         "subscribe", "onEvent",     "$on",              "$once"};

bool is_listener_call(std::string_view name) {
    return std::find(kListenerCalls.begin(), kListenerCalls.end(), name) != kListenerCalls.end();
}

// A constant's spelling: all capitals, digits and "_" (`SAVED`,
// `Events.APP_READY`: the member is what counts).
bool looks_like_constant(std::string_view text) {
    if (const std::size_t dot = text.rfind('.'); dot != std::string_view::npos) text.remove_prefix(dot + 1);
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A name no command can have: empty once trimmed, the unknown-name mark
// "?", or holding white space (a search box's `setCommandSearch("")`, a
// sentence).
bool is_unusable_command_text(std::string_view text) {
    if (text::trim(text).empty() || text == "?") return true;
    std::size_t offset = 0;
    while (offset < text.size()) {
        if (text::is_white_space(text::decode_next(text, offset))) return true;
    }
    return false;
}

bool has_uppercase_char(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        if (text::is_uppercase(text::decode_next(text, offset))) return true;
    }
    return false;
}

// Keys with capitals in the payload object of a snake_case command: the
// backend's argument names are snake_case, so such keys never reach it.
void record_payload_casing(JsVisitorContext& context, const std::string& command, Node payload) {
    if (!payload.is(NodeKind::object)) return;
    std::vector<snapshot::CommandPayloadCasing> found;
    for (const Node& property : payload.named_children()) {
        std::string key;
        if (property.is(NodeKind::shorthand_property_identifier)) {
            key = std::string(property.text(context.parsed_text));
        } else if (property.is(NodeKind::pair)) {
            const Node key_node = property.field(Field::key);
            if (key_node.is(NodeKind::property_identifier)) key = std::string(key_node.text(context.parsed_text));
            else if (key_node.is(NodeKind::string)) key = string_literal_value(key_node, context.parsed_text);
        }
        if (key.empty() || !has_uppercase_char(key)) continue;
        found.push_back(snapshot::CommandPayloadCasing{command, std::move(key), text::from_utf8_lossy(context.file_path),
                                                       context.line_of(property.start())});
    }
    auto& casing = context.record.command_payload_casing;
    casing.insert(casing.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

void command_part(JsVisitorContext& context, Node call, std::string_view name, const std::vector<Node>& arguments) {
    const std::string lower = text::to_lower(name);
    if (lower == "registercommand" || lower == "registertexteditorcommand") return;
    const bool invoke_like = lower.find("invoke") != std::string::npos;
    if (!invoke_like && name.find("Command") == std::string_view::npos) return;
    // `invoke_plugin('translate', name)`: a helper that loads a plugin takes
    // the plugin's kind, not a command; plugin commands are called as
    // "plugin:<name>|<command>".
    if (lower.find("plugin") != std::string::npos) return;
    const CommandNameFilters& filters = context.command_filters;
    if (filters.dom_exclusions.contains(name) || filters.non_invoke_exclusions.contains(name)) return;
    if (arguments.empty()) return;
    const std::optional<std::string> text = command_text(arguments.front(), context.parsed_text);
    if (!text) {
        // `invoke(name, ...)`, also `window.__TAURI__.core.invoke(...)`: some
        // handler is called, which one the code decides.
        if (name == "invoke") context.record.dynamic_command_calls.push_back(context.line_of(call.start()));
        return;
    }
    if (!invoke_like && text->find('.') != std::string::npos) return;
    if (filters.invalid_command_names.contains(*text) || is_unusable_command_text(*text)) return;
    auto [command, plugin] = split_plugin_command(*text);
    snapshot::CommandRef ref;
    ref.name = command;
    ref.line = context.line_of(call.start());
    if (const Node type_arguments = call.field(Field::type_arguments)) {
        if (const Node first = type_arguments.first_named_child()) ref.generic_type = generic_type_text(first, context.parsed_text);
    }
    ref.plugin_name = std::move(plugin);
    context.record.command_calls.push_back(std::move(ref));
    if (command.find('_') != std::string::npos && arguments.size() >= 2) {
        record_payload_casing(context, command, arguments[1]);
    }
}

void event_part(JsVisitorContext& context, Node call, std::string_view name, const std::vector<Node>& arguments) {
    // `emit`, `$emit`, and camel-case compounds such as `reEmit`.
    const bool emit = name.ends_with("emit") || name.ends_with("Emit");
    const bool listener_call = !emit && is_listener_call(name);
    if (!emit && !listener_call && name.find("listen") == std::string_view::npos) return;
    if (arguments.empty()) return;
    EventName event = event_name_form(context, arguments.front());
    if (listener_call && (event.form == "unknown" || (event.form == "ident" && !looks_like_constant(event.name)))) {
        return;
    }
    snapshot::EventRef ref;
    ref.name = std::move(event.name);
    ref.raw_name = std::move(event.raw_name);
    ref.kind = (emit ? "emit_" : "listen_") + event.form;
    ref.line = context.line_of(call.start());
    ref.is_dynamic = event.is_dynamic;
    if (emit) {
        if (arguments.size() >= 2) ref.payload = "payload";
        context.record.event_emits.push_back(std::move(ref));
    } else {
        context.record.event_listens.push_back(std::move(ref));
    }
}

}  // namespace

void record_js_call(JsVisitorContext& context, Node call) {
    Node callee = call.field(Field::function);
    // The grammar reads `await f<T>(x)` as `(await f)<T>(x)`: the function
    // called is the awaited operand.
    if (callee.kind() == NodeKind::await_expression && call.field(Field::type_arguments)) {
        callee = callee.first_named_child();
    }
    const std::optional<std::string_view> name = callee_name(callee, context.parsed_text);
    if (!name) return;
    std::vector<Node> arguments;
    if (const Node list = call.field(Field::arguments); list.is(NodeKind::arguments)) {
        for (const Node& argument : list.named_children()) {
            if (!argument.is(NodeKind::comment)) arguments.push_back(argument);
        }
    }
    command_part(context, call, *name, arguments);
    event_part(context, call, *name, arguments);
}

std::pair<std::string, std::optional<std::string>> split_plugin_command(std::string_view text) {
    constexpr std::string_view prefix = "plugin:";
    if (text.starts_with(prefix)) {
        const std::string_view rest = text.substr(prefix.size());
        const auto bar = rest.find('|');
        if (bar != std::string_view::npos && bar > 0 && bar + 1 < rest.size()) {
            return {std::string(rest.substr(bar + 1)), std::string(rest.substr(0, bar))};
        }
    }
    return {std::string(text), std::nullopt};
}

std::string generic_type_text(Node type, std::string_view source) {
    const Node name = type_reference_name(type);
    return name ? type_name_text(name, source) : "Type";
}

}  // namespace corv::analyzer::js
