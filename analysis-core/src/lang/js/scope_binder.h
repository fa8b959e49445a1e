// Semantic analysis of a parsed program: scopes, declarations (with `var`
// hoisted to its function), symbols, the references that resolve to them and
// the errors a binder reports (redeclarations).
//
// Symbols are numbered in the order their first declaration appears in the
// source; references of a symbol are in source order. Declarations inside
// type signatures (parameters of function types, mapped and inferred type
// names, index-signature keys) are not symbols.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lang/js/syntax_tree.h"

namespace corv::analyzer::js {

enum class ScopeKind { module, function, block, class_body, catch_clause, ts_namespace, type_parameters, expression_name };

// The syntax that declares a symbol.
enum class DeclarationKind {
    variable_declarator,  // var/let/const, for-in/of heads included
    function,             // function declaration, signature or expression
    class_,               // class declaration or expression
    import_specifier,     // named, default or namespace import
    enum_,
    type_alias,
    interface,
    parameter,            // formal parameter
    binding_identifier,   // the identifier itself declares (an arrow's lone parameter)
    other,                // catch parameter, type parameter, namespace, import-equals
};

struct Scope {
    ScopeKind kind = ScopeKind::module;
    std::optional<std::uint32_t> parent;
    std::uint32_t start = 0;  // offset of the syntax that opens it
};

struct SemanticSymbol {
    std::string name;
    DeclarationKind declaration = DeclarationKind::other;
    std::uint32_t declaration_offset = 0;  // start of the declaring syntax
    std::uint32_t scope = 0;
    std::vector<std::uint32_t> references;  // start offsets of referring identifiers
};

struct SemanticError {
    std::string message;
    std::uint32_t offset = 0;
};

struct SemanticModel {
    std::vector<Scope> scopes;  // scopes[0] is the module scope
    std::vector<SemanticSymbol> symbols;
    std::vector<SemanticError> errors;
};

SemanticModel analyze_semantics(const Program& program);

}  // namespace corv::analyzer::js
