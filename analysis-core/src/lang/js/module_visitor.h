// The module visitor: walks one parsed JavaScript/TypeScript text and records
// imports, re-exports, exports with their parameters and signature types,
// string constants, string literals, namespace-import members and weak
// collections. Calls go to the call handler (call_visitor.h).
//
// The walk keeps its own stack, so deeply nested code cannot exhaust the
// thread's stack.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/js/syntax_tree.h"
#include "lang/js/visitor_context.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::js {

// Whether a statement is a directive ("use strict"): a string-only
// statement of a body's prologue is not a string literal of the program.
bool is_directive(Node statement);

// Visits one statement and everything beneath it.
void visit_js_module(JsVisitorContext& context, Node statement);

// Records a dynamic import of a literal specifier: the specifier (and its
// file, when it resolves) in `dynamic_imports`, and a `Dynamic` import entry.
void record_dynamic_import(JsVisitorContext& context, const std::string& specifier);

snapshot::ExportSymbol new_export_symbol(std::string_view name, std::string_view kind, std::string_view export_type,
                                         std::uint64_t line, std::vector<snapshot::ParamInfo> params);

// The file that an import specifier names, or none.
std::optional<std::string> resolve_visitor_import(const JsVisitorContext& context, std::string_view specifier);

// One ParamInfo per parameter of a `formal_parameters` node, or of an arrow
// function's lone parameter.
std::vector<snapshot::ParamInfo> extract_params(Node function, std::string_view source);

// The text of a type name: `a.b.C` for a qualified name, "This" for `this`.
std::string type_name_text(Node type_name, std::string_view source);

// A type reference's name node (Foo, a.b.C, Foo<T>), or null for other types.
Node type_reference_name(Node type);

}  // namespace corv::analyzer::js
