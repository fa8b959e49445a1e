/*
 * Describes the JavaScript grammar for the query path: how to get the language object, which
 * extensions it serves and which query finds its exports.
 */
#include "syntax-extractors/src/extractors/js/javascript_language.h"

#include <array>

extern "C" const TSLanguage* tree_sitter_javascript(void);

namespace corv::syntax {

namespace {

// Each pattern captures the exported identifier as @name and the whole statement under a tag for
// its form. Exporting const a and b in one statement matches once per declarator.
constexpr std::string_view js_exports_query_text =
    "\n"
    "(export_statement\n  declaration: (function_declaration name: (identifier) @name)) @export.function\n"
    "\n"
    "(export_statement\n  declaration: (class_declaration name: (identifier) @name)) @export.class\n"
    "\n"
    "(export_statement\n  declaration: (lexical_declaration\n    (variable_declarator name: (identifier) @name))) "
    "@export.lexical\n"
    "\n"
    "(export_statement\n  declaration: (variable_declaration\n    (variable_declarator name: (identifier) @name))) "
    "@export.var\n"
    "\n"
    "(export_statement\n  value: (identifier) @name) @export.default_ident\n"
    "\n"
    "(export_statement\n  (export_clause\n    (export_specifier name: (identifier) @name))) @export.named\n";
// An edit that changes the query's length fails to compile until this number is updated.
static_assert(js_exports_query_text.size() == 609);

constexpr std::array<std::string_view, 4> javascript_extensions = {"js", "cjs", "mjs", "jsx"};

}  // namespace

const std::string_view JS_EXPORTS_QUERY = js_exports_query_text;

// The static object keeps one address, so the pointers in extractor_languages() stay valid.
// ts_language_copy gives callers a language they can release themselves.
const ExtractorLanguage& javascript_language() {
    static const ExtractorLanguage language{
        [] { return ts_language_copy(tree_sitter_javascript()); },
        "javascript",
        javascript_extensions,
        js_exports_query_text,
    };
    return language;
}

}  // namespace corv::syntax
