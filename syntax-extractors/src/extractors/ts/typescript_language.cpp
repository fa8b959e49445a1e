/*
 * Describes the TypeScript and TSX grammars to the query path. Each accessor builds its
 * description on the first call and returns that same object afterwards; the two differ in
 * grammar, name and extensions but share one exports query. The capture names in that query are a
 * contract with extract_ts_exports, which reads `@name` and looks up what follows `export.`.
 */
#include "syntax-extractors/src/extractors/ts/typescript_language.h"

#include <array>

// Entry points of the generated parsers, declared by hand; they need C linkage to be found by the
// linker.
extern "C" const TSLanguage* tree_sitter_typescript(void);
extern "C" const TSLanguage* tree_sitter_tsx(void);

namespace corv::syntax {

namespace {

// Node types must exist in both grammars, or compiling the query fails. Class names are
// `type_identifier` here, while function and enum names are `identifier`. The `value:` pattern
// takes a bare name only: `export default foo` matches, `export default foo()` does not.
constexpr std::string_view ts_exports_query_text =
    "\n"
    "(export_statement\n  declaration: (function_declaration name: (identifier) @name)) @export.function\n"
    "\n"
    "(export_statement\n  declaration: (class_declaration name: (type_identifier) @name)) @export.class\n"
    "\n"
    "(export_statement\n  declaration: (lexical_declaration\n    (variable_declarator name: (identifier) @name))) "
    "@export.lexical\n"
    "\n"
    "(export_statement\n  declaration: (variable_declaration\n    (variable_declarator name: (identifier) @name))) "
    "@export.var\n"
    "\n"
    "(export_statement\n  declaration: (interface_declaration name: (type_identifier) @name)) @export.interface\n"
    "\n"
    "(export_statement\n  declaration: (type_alias_declaration name: (type_identifier) @name)) @export.type\n"
    "\n"
    "(export_statement\n  declaration: (enum_declaration name: (identifier) @name)) @export.enum\n"
    "\n"
    "(export_statement\n  value: (identifier) @name) @export.default_ident\n"
    "\n"
    "(export_statement\n  (export_clause\n    (export_specifier name: (identifier) @name))) @export.named\n";
// Pins the byte length, so an edit that changes it stops the build until the number is adjusted.
static_assert(ts_exports_query_text.size() == 916);

constexpr std::array<std::string_view, 3> typescript_extensions = {"ts", "cts", "mts"};
constexpr std::array<std::string_view, 1> tsx_extensions = {"tsx"};

}  // namespace

const std::string_view TS_EXPORTS_QUERY = ts_exports_query_text;

const ExtractorLanguage& typescript_language() {
    // Initialised once even when threads race here. The loader returns a grammar reference that
    // its caller must release with ts_language_delete.
    static const ExtractorLanguage language{
        [] { return ts_language_copy(tree_sitter_typescript()); },
        "typescript",
        typescript_extensions,
        ts_exports_query_text,
    };
    return language;
}

const ExtractorLanguage& tsx_language() {
    static const ExtractorLanguage language{
        [] { return ts_language_copy(tree_sitter_tsx()); },
        "tsx",
        tsx_extensions,
        ts_exports_query_text,
    };
    return language;
}

}  // namespace corv::syntax
