// The node and field vocabulary of the JavaScript/TypeScript syntax tree. The
// grammar names its nodes by strings; everything above the parser works on
// these enumerations instead, so a grammar name is spelled once, here.
#pragma once

#include <cstdint>
#include <string_view>

namespace corv::analyzer::js {

// X(enumerator, grammar name, named node?). Kinds the analysis does not
// distinguish map to NodeKind::other.
#define CORV_JS_NODE_KINDS(X)                                              \
    X(program, "program", true)                                            \
    X(error, "ERROR", true)                                                \
    X(comment, "comment", true)                                            \
    /* statements */                                                       \
    X(statement_block, "statement_block", true)                            \
    X(expression_statement, "expression_statement", true)                  \
    X(if_statement, "if_statement", true)                                  \
    X(else_clause, "else_clause", true)                                    \
    X(for_statement, "for_statement", true)                                \
    X(for_in_statement, "for_in_statement", true)                          \
    X(while_statement, "while_statement", true)                            \
    X(do_statement, "do_statement", true)                                  \
    X(labeled_statement, "labeled_statement", true)                        \
    X(with_statement, "with_statement", true)                              \
    X(switch_statement, "switch_statement", true)                          \
    X(switch_body, "switch_body", true)                                    \
    X(try_statement, "try_statement", true)                                \
    X(catch_clause, "catch_clause", true)                                  \
    X(finally_clause, "finally_clause", true)                              \
    X(return_statement, "return_statement", true)                          \
    X(throw_statement, "throw_statement", true)                            \
    X(empty_statement, "empty_statement", true)                            \
    /* declarations */                                                     \
    X(lexical_declaration, "lexical_declaration", true)                    \
    X(variable_declaration, "variable_declaration", true)                  \
    X(variable_declarator, "variable_declarator", true)                    \
    X(function_declaration, "function_declaration", true)                  \
    X(generator_function_declaration, "generator_function_declaration", true) \
    X(function_signature, "function_signature", true)                      \
    X(class_declaration, "class_declaration", true)                        \
    X(abstract_class_declaration, "abstract_class_declaration", true)      \
    X(class_body, "class_body", true)                                      \
    X(class_static_block, "class_static_block", true)                      \
    X(method_definition, "method_definition", true)                        \
    X(interface_declaration, "interface_declaration", true)                \
    X(type_alias_declaration, "type_alias_declaration", true)              \
    X(enum_declaration, "enum_declaration", true)                          \
    X(enum_body, "enum_body", true)                                        \
    X(enum_assignment, "enum_assignment", true)                            \
    X(internal_module, "internal_module", true)                            \
    X(module, "module", true)                                              \
    X(ambient_declaration, "ambient_declaration", true)                    \
    /* modules */                                                          \
    X(import_statement, "import_statement", true)                          \
    X(import_clause, "import_clause", true)                                \
    X(named_imports, "named_imports", true)                                \
    X(import_specifier, "import_specifier", true)                          \
    X(namespace_import, "namespace_import", true)                          \
    X(import_require_clause, "import_require_clause", true)                \
    X(export_statement, "export_statement", true)                          \
    X(export_clause, "export_clause", true)                                \
    X(export_specifier, "export_specifier", true)                          \
    X(namespace_export, "namespace_export", true)                          \
    X(import_keyword, "import", true)                                      \
    /* functions and parameters */                                         \
    X(function_expression, "function_expression", true)                    \
    X(generator_function, "generator_function", true)                      \
    X(arrow_function, "arrow_function", true)                              \
    X(formal_parameters, "formal_parameters", true)                        \
    X(required_parameter, "required_parameter", true)                      \
    X(optional_parameter, "optional_parameter", true)                      \
    X(class_expression, "class", true)                                     \
    /* expressions */                                                      \
    X(call_expression, "call_expression", true)                            \
    X(new_expression, "new_expression", true)                              \
    X(member_expression, "member_expression", true)                        \
    X(subscript_expression, "subscript_expression", true)                  \
    X(arguments, "arguments", true)                                        \
    X(spread_element, "spread_element", true)                              \
    X(await_expression, "await_expression", true)                          \
    X(assignment_expression, "assignment_expression", true)                \
    X(augmented_assignment_expression, "augmented_assignment_expression", true) \
    X(parenthesized_expression, "parenthesized_expression", true)          \
    X(object, "object", true)                                              \
    X(pair, "pair", true)                                                  \
    X(string, "string", true)                                              \
    X(template_string, "template_string", true)                            \
    X(template_substitution, "template_substitution", true)                \
    X(identifier, "identifier", true)                                      \
    X(property_identifier, "property_identifier", true)                    \
    X(shorthand_property_identifier, "shorthand_property_identifier", true) \
    X(private_property_identifier, "private_property_identifier", true)    \
    X(nested_identifier, "nested_identifier", true)                        \
    X(this_node, "this", true)                                             \
    X(meta_property, "meta_property", true)                                \
    /* patterns */                                                         \
    X(object_pattern, "object_pattern", true)                              \
    X(array_pattern, "array_pattern", true)                                \
    X(pair_pattern, "pair_pattern", true)                                  \
    X(assignment_pattern, "assignment_pattern", true)                      \
    X(object_assignment_pattern, "object_assignment_pattern", true)        \
    X(rest_pattern, "rest_pattern", true)                                  \
    X(shorthand_property_identifier_pattern, "shorthand_property_identifier_pattern", true) \
    /* JSX */                                                              \
    X(jsx_opening_element, "jsx_opening_element", true)                    \
    X(jsx_self_closing_element, "jsx_self_closing_element", true)          \
    X(jsx_closing_element, "jsx_closing_element", true)                    \
    X(jsx_attribute, "jsx_attribute", true)                                \
    /* types */                                                            \
    X(type_annotation, "type_annotation", true)                            \
    X(type_identifier, "type_identifier", true)                            \
    X(nested_type_identifier, "nested_type_identifier", true)              \
    X(generic_type, "generic_type", true)                                  \
    X(type_arguments, "type_arguments", true)                              \
    X(type_parameter, "type_parameter", true)                              \
    X(this_type, "this_type", true)                                        \
    X(function_type, "function_type", true)                                \
    X(constructor_type, "constructor_type", true)                          \
    X(call_signature, "call_signature", true)                              \
    X(construct_signature, "construct_signature", true)                    \
    X(method_signature, "method_signature", true)                          \
    X(abstract_method_signature, "abstract_method_signature", true)        \
    X(index_signature, "index_signature", true)                            \
    X(mapped_type_clause, "mapped_type_clause", true)                      \
    X(infer_type, "infer_type", true)                                      \
    X(literal_type, "literal_type", true)                                  \
    X(type_query, "type_query", true)                                      \
    /* tokens */                                                           \
    X(kw_default, "default", false)                                        \
    X(kw_type, "type", false)                                              \
    X(kw_typeof, "typeof", false)                                          \
    X(kw_namespace, "namespace", false)                                    \
    X(kw_global, "global", false)                                          \
    X(kw_var, "var", false)                                                \
    X(kw_let, "let", false)                                                \
    X(kw_const, "const", false)                                            \
    X(token_equals, "=", false)                                            \
    X(token_star, "*", false)

// The underlying byte has room for 256 values, "other" included, and the list fills fewer than
// half of them. Values follow the order of the list, so "program" is 0 and "other", declared by
// hand behind the expansion, is the highest. A value-initialised NodeKind therefore reads as
// "program" and not as "other": a kind that is not known has to be set to "other" explicitly. The
// enumeration is scoped because some of its names, such as "module", "object" and "arguments", are
// names of Field as well.
enum class NodeKind : std::uint8_t {
// Of a row's three columns this adapter keeps the first and drops the grammar name and the named
// flag: X(import_keyword, "import", true) becomes "import_keyword,". The enumerator has a column
// of its own because a grammar name need not be usable as an identifier: "class", "this" and
// "default" are C++ keywords, and "=" and "*" are not words, hence class_expression, this_node,
// kw_default, token_equals and token_star. The comma that closes each expansion lets "other"
// follow the list directly.
#define CORV_JS_KIND_ENUM(name, grammar_name, named) name,
    // Each row gives one enumerator, so an enumerator listed twice stops the build here even if
    // the grammar names differ. A row added in the middle raises the number of each kind behind
    // it, and of "other", so a table indexed by kind has to be built from the same list in the
    // same order. The adapter is undefined straight after use, while CORV_JS_NODE_KINDS stays
    // defined and can be expanded again with another adapter, for example one that uses the
    // grammar name.
    CORV_JS_NODE_KINDS(CORV_JS_KIND_ENUM)
#undef CORV_JS_KIND_ENUM
        other,
};

// One column is enough here: an adapter can get a field's text from the enumerator with the
// preprocessor's stringizing operator, so that return_type gives "return_type". This holds only
// while a field's name is a valid identifier and no C++ keyword; one called "default" would need a
// second column, as in the node list. Each line but the last must end in a backslash. A line
// comment inside the list would swallow the rows behind it, because continued lines are joined
// before comments are removed; a block comment does not.
#define CORV_JS_FIELDS(X)                                                   \
    X(alias) X(arguments) X(body) X(constructor) X(declaration) X(function) \
    X(handler) X(finalizer) X(key) X(kind) X(left) X(module) X(name)       \
    X(object) X(parameter) X(parameters) X(pattern) X(property)            \
    X(return_type) X(right) X(source) X(type) X(type_arguments) X(value)   \
    X(constraint) X(index) X(label) X(type_parameters) X(decorator)

// Values run from 0 without a gap: "alias" is 0, "decorator" is 28 and "count" is 29. "count"
// stands for no field; as the last enumerator it equals the number of fields, so it can size an
// array indexed by Field. It has to stay behind the expansion, since a field declared after it
// would not be counted. There is no catch-all like NodeKind::other, so a field name outside the
// list has no value in this enumeration.
enum class Field : std::uint8_t {
// X(alias) becomes "alias," and so on through the list; the comma after the last field is what
// separates it from "count". The adapter has a name of its own, distinct from the one for node
// kinds, and lives only until the undefinition below the expansion.
#define CORV_JS_FIELD_ENUM(name) name,
    // A field added to the list moves "count" up by itself, so nothing else in the enumeration
    // needs an edit. Added at the end, it leaves the numbers of the existing fields alone; added
    // in the middle, it renumbers those behind it, which matters to any table written out by hand
    // in this order.
    CORV_JS_FIELDS(CORV_JS_FIELD_ENUM)
#undef CORV_JS_FIELD_ENUM
        count,
};

}  // namespace corv::analyzer::js
