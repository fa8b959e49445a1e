// Call expressions: Tauri command calls (`invoke` and look-alikes) and event
// emits and listens, recognised by callee name and first-argument shape.
// The module visitor walks a call's arguments and callee first, then hands
// the call here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lang/js/syntax_tree.h"
#include "lang/js/visitor_context.h"

namespace corv::analyzer::js {

// Records what one call expression is (its parts are already walked).
void record_js_call(JsVisitorContext& context, Node call);

// "plugin:<plugin>|<command>" -> (command, plugin); anything else -> (text, none).
std::pair<std::string, std::optional<std::string>> split_plugin_command(std::string_view text);

// A type reference gives its name's text; any other type "Type".
std::string generic_type_text(Node type, std::string_view source);

}  // namespace corv::analyzer::js
