/*
 * Builds the semantic model of a parsed program: its scopes, the symbols declared in them, the
 * offsets that refer to each symbol, and redeclaration errors. An explicit stack of frames
 * replaces recursion, so deeply nested source does not deepen the call stack. While frames are
 * popped, declarations go into per-scope name tables and uses are only collected as candidates.
 * Once the stack is empty, the candidates are matched against the finished tables. That order
 * matters, since a use may stand before its declaration.
 */
#include "lang/js/scope_binder.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace corv::analyzer::js {
namespace {

// How a declaration binds its name, for the redeclaration rules.
enum class Binding : std::uint8_t { var, function, parameter, lexical, import, catch_parameter, type, mergeable };

// Tells whether two bindings of one name in one scope are an error. At least one side must be
// lexical or an import, and neither may be a type or mergeable. So `let x; var x` conflicts, while
// `var x; function x() {}` and an interface beside a class of the same name do not. The answer is
// the same with the arguments swapped.
bool conflicts(Binding a, Binding b) {
    const auto lexical_like = [](Binding x) { return x == Binding::lexical || x == Binding::import; };
    const auto merges = [](Binding x) { return x == Binding::type || x == Binding::mergeable; };
    if (merges(a) || merges(b)) return false;
    return lexical_like(a) || lexical_like(b);
}

// What a pattern needs to know about the declaration it belongs to; it is copied into the frame of
// every nested pattern, so `const {a, b: [c]} = v` gives `a` and `c` the same kind, binding and
// offset. The offset is the start of the declaring node, not of the name.
struct Declaration {
    DeclarationKind kind = DeclarationKind::other;
    Binding binding = Binding::var;
    std::uint32_t offset = 0;
    bool hoisted = false;  // `var`: declared in the nearest function scope
};

// Tells `run` how to treat a popped node, because the same node can need different handling by
// context: an identifier is a use under `walk` but a new name under `declare`.
enum class Task : std::uint8_t {
    walk,            // any node: identifiers in it are references
    declare,         // a binding pattern: identifiers in it are declarations
    statements,      // the statements of a body, in the frame's scope (no new block scope)
    signature_part,  // a parameter of a type signature: only its type is walked
};

// One unit of pending work. `declaration` has meaning only with `Task::declare`; the other tasks
// leave it at its default.
struct Frame {
    Node node;
    std::uint32_t scope = 0;
    Task task = Task::walk;
    Declaration declaration{};
};

// A use of a name, recorded with the scope it stands in and resolved only after the walk. The name
// is a view into the program's text, so that text must outlive the binder.
struct Candidate {
    std::string_view name;
    std::uint32_t offset;
    std::uint32_t scope;
};

// Scopes at which a hoisted `var` stops. Blocks, catch clauses, class bodies, type parameter
// scopes and the scope of a function expression's name are passed through.
bool is_function_like(ScopeKind kind) {
    return kind == ScopeKind::module || kind == ScopeKind::function || kind == ScopeKind::ts_namespace;
}

// Holds the state of one analysis. `names_` runs parallel to `model_.scopes`: a scope id indexes
// both, so the two must grow together, as the constructor and `open_scope` see to.
class Binder {
public:
    explicit Binder(const Program& program) : text_(program.text()) {
        // The module scope gets id 0 and has no parent; the top-level statements below are pushed
        // with that id.
        model_.scopes.push_back(Scope{ScopeKind::module, std::nullopt, 0});
        names_.emplace_back();
        const std::vector<Node>& statements = program.statements();
        // The stack pops the last frame first, so the statements are pushed backwards to be
        // handled in source order.
        for (auto it = statements.rbegin(); it != statements.rend(); ++it) push(*it, 0);
    }

    // Drains the stack, then resolves. The model is moved out at the end, so this can be called
    // only once per binder.
    SemanticModel run() {
        while (!frames_.empty()) {
            // The frame is copied before it is popped, since the handlers push new frames and may
            // reallocate the vector; `declare_pattern` also holds a reference to this copy's
            // declaration.
            const Frame frame = frames_.back();
            frames_.pop_back();
            switch (frame.task) {
                case Task::walk: walk(frame.node, frame.scope); break;
                case Task::declare: declare_pattern(frame.node, frame.scope, frame.declaration); break;
                case Task::statements: push_children(frame.node, frame.scope); break;
                case Task::signature_part: signature_part(frame.node, frame.scope); break;
            }
        }
        // Must come after the loop: a function called above its declaration, or a `var` hoisted
        // out of a later block, is in the tables only once the whole tree has been walked.
        resolve_references();
        return std::move(model_);
    }

private:
    // Null nodes are dropped here, which lets callers pass optional fields such as a missing
    // initializer or type annotation without testing them.
    void push(Node node, std::uint32_t scope, Task task = Task::walk, Declaration declaration = {}) {
        if (!node.is_null()) frames_.push_back(Frame{node, scope, task, declaration});
    }

    // Named children, pushed so that they are handled in source order.
    void push_children(Node node, std::uint32_t scope) {
        // The guard makes the frames pushed during its lifetime pop in the order they were pushed;
        // without it the stack would handle the children last to first.
        const PopOrder order(frames_);
        for (const Node child : node.named_children()) push(child, scope);
    }

    // Appends a scope and its empty name table and returns the new id. A parent exists before its
    // children, so its id is always smaller than theirs; `resolve_references` depends on this.
    std::uint32_t open_scope(ScopeKind kind, std::uint32_t parent, Node at) {
        model_.scopes.push_back(Scope{kind, parent, at.start()});
        names_.emplace_back();
        return static_cast<std::uint32_t>(model_.scopes.size() - 1);
    }

    // Only notes the use; whether the name is declared anywhere is not known yet. An empty name,
    // as a node without text would give, is ignored.
    void reference(Node identifier, std::uint32_t scope) {
        const std::string_view name = identifier.text(text_);
        if (!name.empty()) candidates_.push_back(Candidate{name, identifier.start(), scope});
    }

    // Enters a name into the scope that owns it. The first declaration creates the symbol and
    // fixes its kind and offset; later ones of the same name in that scope join it, so their uses
    // are collected together.
    void declare_name(Node identifier, std::uint32_t scope, const Declaration& declaration) {
        const std::string_view name = identifier.text(text_);
        if (name.empty()) return;
        std::uint32_t target = scope;
        if (declaration.hoisted) {
            // Climbs from a block to the nearest function-like scope. For `function f() { if (c) {
            // var x; } }` the search starts in the `if` block and ends in the scope of `f`, where
            // `x` is then visible to the entire body.
            while (!is_function_like(model_.scopes[target].kind) && model_.scopes[target].parent) {
                target = *model_.scopes[target].parent;
            }
        }
        auto& names = names_[target];
        if (auto found = names.find(name); found != names.end()) {
            auto& [symbol, binding] = found->second;
            // An error does not stop the analysis: the repeated name still shares the first
            // symbol. The error points at the repeated identifier, not at the start of its
            // declaration.
            if (conflicts(binding, declaration.binding)) {
                model_.errors.push_back(
                    SemanticError{"Identifier `" + std::string(name) + "` has already been declared", identifier.start()});
            }
            // Keeps later checks strict. In `interface A {} const A = 1; let A;` the second
            // declaration passes and turns the entry from type to lexical, so the third one is
            // reported. A type that follows a value leaves the value's binding in place.
            if (binding == Binding::type) binding = declaration.binding;  // a value joins a type of the same name
            return;
        }
        // The symbol's index is its position in `model_.symbols`, so the size has to be read
        // before the symbol is appended on the next line.
        names.emplace(name, std::make_pair(static_cast<std::uint32_t>(model_.symbols.size()), declaration.binding));
        model_.symbols.push_back(SemanticSymbol{std::string(name), declaration.kind, declaration.offset, target, {}});
    }

    // Takes a destructuring pattern apart one level per frame until names remain. In `{a: b = c}`
    // the name `b` is declared, `a` is a plain property key that is ignored, and `c` is a use.
    void declare_pattern(Node pattern, std::uint32_t scope, const Declaration& declaration) {
        switch (pattern.kind()) {
            case NodeKind::identifier:
            case NodeKind::type_identifier:
            case NodeKind::shorthand_property_identifier_pattern:
                declare_name(pattern, scope, declaration);
                return;
            case NodeKind::object_pattern:
            case NodeKind::array_pattern:
            case NodeKind::rest_pattern: {
                const PopOrder order(frames_);
                for (const Node child : pattern.named_children()) push(child, scope, Task::declare, declaration);
                return;
            }
            case NodeKind::pair_pattern:
                push(pattern.field(Field::value), scope, Task::declare, declaration);
                push(pattern.field(Field::key), scope);  // a computed key is an expression
                return;
            case NodeKind::assignment_pattern:
            case NodeKind::object_assignment_pattern:
                // The default value is an ordinary expression, so it goes through `walk`. It is
                // pushed first and therefore handled after the target on the left.
                push(pattern.field(Field::right), scope);
                push(pattern.field(Field::left), scope, Task::declare, declaration);
                return;
            case NodeKind::comment:
                return;
            default:
                push(pattern, scope);  // member targets and broken syntax: references
                return;
        }
    }

    // A formal parameter list of a function that has a body.
    void push_parameters(Node parameters, std::uint32_t scope) {
        const std::vector<Node> children = parameters.named_children();
        // Parameters are pushed backwards so that the first one is handled first; inside a
        // parameter the pushes are likewise in reverse, with the name declared before its type and
        // default value are walked.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const Node parameter = *it;
            if (parameter.is(NodeKind::required_parameter) || parameter.is(NodeKind::optional_parameter)) {
                push(parameter.field(Field::value), scope);
                push(parameter.field(Field::type), scope);
                const Node target = parameter.field(Field::pattern);
                // A TypeScript `this` parameter only carries a type and binds no name, so its type
                // is walked but nothing is declared.
                if (target && !target.is(NodeKind::this_node)) {
                    push(target, scope, Task::declare,
                         Declaration{DeclarationKind::parameter, Binding::parameter, parameter.start(), false});
                }
                for (const auto& [child, field] : parameter.children_with_fields()) {
                    if (field == Field::decorator) push(child, scope);
                }
            } else {
                push(parameter, scope);
            }
        }
    }

    // Function declarations, expressions, arrows and methods: parameters and
    // body share one function scope.
    void function_scope(Node function, std::uint32_t outer) {
        // The scope is opened before anything is pushed, and the pushes run from body to type
        // parameters, so the type parameters are handled first and the body last. Because
        // parameters and body share the scope, `function f(a) { let a; }` is reported, while `var
        // a` in the same place is accepted.
        const std::uint32_t scope = open_scope(ScopeKind::function, outer, function);
        const Node body = function.field(Field::body);
        if (body.is(NodeKind::statement_block)) {
            // As `statements`, the block adds no scope of its own; walked normally it would open a
            // nested one and hide the clash between a parameter and a `let` in the body.
            push(body, scope, Task::statements);
        } else {
            push(body, scope);
        }
        push(function.field(Field::return_type), scope);
        if (const Node parameters = function.field(Field::parameters)) push_parameters(parameters, scope);
        // The single unparenthesised parameter of an arrow function, as in `x => x + 1`, is in a
        // field of its own rather than in a parameter list.
        if (const Node lone = function.field(Field::parameter)) {
            push(lone, scope, Task::declare,
                 Declaration{DeclarationKind::binding_identifier, Binding::parameter, lone.start(), false});
        }
        push(function.field(Field::type_parameters), scope);
    }

    // The name goes into the scope the caller gives: the surrounding one for declarations, a scope
    // of its own for named function expressions. It is not marked as hoisted, so a function
    // declared in a block stays in that block.
    void declare_function_name(Node function, std::uint32_t scope) {
        if (const Node name = function.field(Field::name)) {
            declare_name(name, scope, Declaration{DeclarationKind::function, Binding::function, function.start(), false});
        }
    }

    // Heritage, type parameters and members are walked inside the class scope, so type parameters
    // declared there are visible throughout the class. A declaration's name is entered in the
    // outer scope by `walk`, an expression's name here in the inner one, where code outside the
    // class cannot see it.
    void class_scope(Node klass, std::uint32_t scope) {
        const std::uint32_t inner = open_scope(ScopeKind::class_body, scope, klass);
        const Node name = klass.field(Field::name);
        {
            const PopOrder order(frames_);
            for (const Node child : klass.named_children()) {
                // The name is recognised by its start offset and left out, since walking it would
                // record the declaration itself as a use.
                if (!name || child.start() != name.start()) push(child, inner);
            }
        }
        if (name && klass.is(NodeKind::class_expression)) {
            declare_name(name, inner, Declaration{DeclarationKind::class_, Binding::lexical, klass.start(), false});
        }
    }

    // Serves `var` (hoisted) as well as `let` and `const`. Each declarator supplies its own
    // offset, so in `let a = 1, b = 2` the symbol `b` starts at `b`, not at `let`.
    void variable_declaration(Node declaration, std::uint32_t scope, bool hoisted) {
        const PopOrder order(frames_);
        for (const Node declarator : declaration.named_children()) {
            if (!declarator.is(NodeKind::variable_declarator)) continue;
            push(declarator.field(Field::name), scope, Task::declare,
                 Declaration{DeclarationKind::variable_declarator, hoisted ? Binding::var : Binding::lexical,
                             declarator.start(), hoisted});
            push(declarator.field(Field::type), scope);
            push(declarator.field(Field::value), scope);
        }
    }

    // Names are declared at once rather than through frames, because an import contains no
    // expressions to walk. Names imported as types get the type binding and so never conflict with
    // a local declaration; other imports behave like `let`.
    void import_statement(Node statement, std::uint32_t scope) {
        const bool type_only = statement.has_child(NodeKind::kw_type);
        const Binding binding = type_only ? Binding::type : Binding::import;
        if (const Node require = statement.child_of_kind(NodeKind::import_require_clause)) {
            if (const Node name = require.child_of_kind(NodeKind::identifier)) {
                declare_name(name, scope, Declaration{DeclarationKind::other, binding, require.start(), false});
            }
            return;
        }
        const Node clause = statement.child_of_kind(NodeKind::import_clause);
        for (const Node& part : clause.named_children()) {
            switch (part.kind()) {
                case NodeKind::identifier:
                    declare_name(part, scope, Declaration{DeclarationKind::import_specifier, binding, part.start(), false});
                    break;
                case NodeKind::namespace_import:
                    if (const Node name = part.child_of_kind(NodeKind::identifier)) {
                        declare_name(name, scope,
                                     Declaration{DeclarationKind::import_specifier, binding, part.start(), false});
                    }
                    break;
                case NodeKind::named_imports:
                    for (const Node& specifier : part.named_children()) {
                        if (!specifier.is(NodeKind::import_specifier)) continue;
                        // The local name is the alias when there is one: `import { a as b }`
                        // declares `b`, and `a` is neither declared nor counted as a use.
                        Node local = specifier.field(Field::alias);
                        if (!local) local = specifier.field(Field::name);
                        if (!local.is(NodeKind::identifier)) continue;
                        // A `type` keyword on a single specifier affects that name alone: in
                        // `import { type A, b }`, `A` is bound as a type and `b` as an import.
                        const Binding specifier_binding = specifier.has_child(NodeKind::kw_type) ? Binding::type : binding;
                        declare_name(local, scope,
                                     Declaration{DeclarationKind::import_specifier, specifier_binding, specifier.start(), false});
                    }
                    break;
                default:
                    break;
            }
        }
    }

    void export_statement(Node statement, std::uint32_t scope) {
        // The names in `export { a } from "./m"` belong to the other module, and `export as
        // namespace N` uses no local name, so neither may touch a local symbol of the same name.
        if (statement.field(Field::source) || statement.has_child(NodeKind::kw_namespace)) return;
        const std::vector<Node> children = statement.named_children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (it->is(NodeKind::export_clause)) {
                for (const Node& specifier : it->named_children()) {
                    // Only the local side is a use: `export { a as b }` refers to `a`. A generic
                    // walk over the specifier would also count `b`.
                    const Node name = specifier.field(Field::name);
                    if (name.is(NodeKind::identifier)) reference(name, scope);
                }
            } else {
                push(*it, scope);
            }
        }
    }

    void ts_module(Node module, std::uint32_t scope) {
        Node name = module.field(Field::name);
        while (name.is(NodeKind::nested_identifier)) name = name.field(Field::object);
        // For `namespace A.B.C {}` the loop goes from `A.B.C` to `A.B` to `A`, and only `A` is
        // declared in this scope. A module named by a string declares nothing.
        if (name.is(NodeKind::identifier)) {
            declare_name(name, scope, Declaration{DeclarationKind::other, Binding::mergeable, module.start(), false});
        }
        if (const Node body = module.field(Field::body)) {
            // The namespace scope is function-like, so a `var` inside stays inside; `statements`
            // keeps the body block from opening a second scope.
            push(body, open_scope(ScopeKind::ts_namespace, scope, module), Task::statements);
        }
    }

    // Type-level signatures: their parameter names bind nothing we track.
    void type_signature(Node signature, std::uint32_t scope) {
        // Gives the signature's type parameters a scope of their own, so the `T` of `<T>(x: T) =>
        // T` is not visible outside it.
        const std::uint32_t inner = open_scope(ScopeKind::type_parameters, scope, signature);
        for (const auto& [child, field] : signature.children_with_fields()) {
            if (!child.is_named()) continue;
            if (field == Field::parameters) {
                for (const Node& parameter : child.named_children()) push(parameter, inner, Task::signature_part);
            } else if (field == Field::name) {
                // A plain name is no use of a variable, and a function signature's name was
                // already declared by the caller. Other forms, such as a computed `[key]`, contain
                // expressions and are walked.
                if (!child.is(NodeKind::property_identifier) && !child.is(NodeKind::identifier)) push(child, inner);
            } else {
                push(child, inner);
            }
        }
    }

    void signature_part(Node parameter, std::uint32_t scope) {
        if (parameter.is(NodeKind::required_parameter) || parameter.is(NodeKind::optional_parameter)) {
            push(parameter.field(Field::type), scope);
        }
    }

    void jsx_element(Node element, std::uint32_t scope) {
        for (const auto& [child, field] : element.children_with_fields()) {
            if (!child.is_named()) continue;
            if (field == Field::name && child.is(NodeKind::identifier)) {
                const std::string_view name = child.text(text_);
                // Lower-case tags are intrinsic elements, not bindings.
                if (!name.empty() && !(name[0] >= 'a' && name[0] <= 'z')) reference(child, scope);
                continue;
            }
            // Attributes, type arguments and member names such as `ui.Button` take the normal
            // walk, which finds `ui` as a use and skips the property.
            push(child, scope);
        }
    }

    // Sorts a node into uses, declarations, new scopes or plain containers. Kinds not listed fall
    // through to their named children in the same scope, so new syntax needs a case only when it
    // binds names, opens a scope or holds identifiers that are not uses.
    void walk(Node node, std::uint32_t scope) {
        switch (node.kind()) {
            case NodeKind::identifier:
            case NodeKind::type_identifier:
            case NodeKind::shorthand_property_identifier:
            case NodeKind::shorthand_property_identifier_pattern:
                reference(node, scope);
                return;
            case NodeKind::property_identifier:
            case NodeKind::private_property_identifier:
            case NodeKind::string:
            case NodeKind::comment:
                return;
            case NodeKind::statement_block:
            case NodeKind::switch_body:
                // The same node is pushed back with `statements`; with the default task it would
                // come here again and open scopes without end. A `switch` body is one scope for
                // its cases, so `let a` in two of them is reported.
                push(node, open_scope(ScopeKind::block, scope, node), Task::statements);
                return;
            case NodeKind::for_statement:
                // The loop header has its own scope, so the `i` of `for (let i = 0; ...)` ends
                // with the loop, and a braced body may declare another `i` in its nested block.
                push_children(node, open_scope(ScopeKind::block, scope, node));
                return;
            case NodeKind::for_in_statement: {
                const std::uint32_t inner = open_scope(ScopeKind::block, scope, node);
                const Node kind = node.field(Field::kind);
                push(node.field(Field::body), inner);
                push(node.field(Field::right), inner);
                const Node left = node.field(Field::left);
                // With a keyword, as in `for (const x of xs)`, the left side declares; without
                // one, as in `for (x of xs)`, it assigns to an existing variable and counts as a
                // use.
                if (kind) {
                    const bool hoisted = kind.is(NodeKind::kw_var);
                    push(left, inner, Task::declare,
                         Declaration{DeclarationKind::variable_declarator, hoisted ? Binding::var : Binding::lexical,
                                     left.start(), hoisted});
                } else {
                    push(left, inner);
                }
                return;
            }
            case NodeKind::catch_clause: {
                const std::uint32_t inner = open_scope(ScopeKind::catch_clause, scope, node);
                // The body shares the scope of the catch parameter, so `catch (e) { let e; }` is
                // reported, whereas `var e` is hoisted past this scope and is not compared with
                // the parameter.
                push(node.field(Field::body), inner, Task::statements);
                push(node.field(Field::type), inner);
                if (const Node parameter = node.field(Field::parameter)) {
                    push(parameter, inner, Task::declare,
                         Declaration{DeclarationKind::other, Binding::catch_parameter, parameter.start(), false});
                }
                return;
            }
            case NodeKind::variable_declaration:
                variable_declaration(node, scope, true);
                return;
            case NodeKind::lexical_declaration:
                variable_declaration(node, scope, false);
                return;
            case NodeKind::function_declaration:
            case NodeKind::generator_function_declaration:
                declare_function_name(node, scope);
                function_scope(node, scope);
                return;
            case NodeKind::function_signature:
                // Overloads and the implementation that follows them end up as one symbol, since
                // two function bindings do not conflict.
                declare_function_name(node, scope);
                type_signature(node, scope);
                return;
            case NodeKind::function_expression:
            case NodeKind::generator_function: {
                std::uint32_t outer = scope;
                if (node.field(Field::name)) {
                    // The extra scope makes the name visible only within the function and keeps it
                    // apart from the body: in `(function f() { let f; })` the inner `f` shadows
                    // the outer one without an error.
                    outer = open_scope(ScopeKind::expression_name, scope, node);
                    declare_function_name(node, outer);
                }
                function_scope(node, outer);
                return;
            }
            case NodeKind::arrow_function:
                function_scope(node, scope);
                return;
            case NodeKind::method_definition: {
                const Node name = node.field(Field::name);
                function_scope(node, scope);
                // A method's name is a property and declares nothing. Only a computed or otherwise
                // unusual name is walked, in the surrounding scope, because its expression does
                // not see the method's parameters.
                if (name && !name.is(NodeKind::property_identifier) && !name.is(NodeKind::private_property_identifier)) {
                    push(name, scope);
                }
                return;
            }
            case NodeKind::class_static_block:
                // A static block counts as a function scope, which holds back its `var`
                // declarations.
                push(node.field(Field::body), open_scope(ScopeKind::function, scope, node), Task::statements);
                return;
            case NodeKind::class_declaration:
            case NodeKind::abstract_class_declaration:
                if (const Node name = node.field(Field::name)) {
                    declare_name(name, scope, Declaration{DeclarationKind::class_, Binding::lexical, node.start(), false});
                }
                class_scope(node, scope);
                return;
            case NodeKind::class_expression:
                class_scope(node, scope);
                return;
            case NodeKind::interface_declaration:
            case NodeKind::type_alias_declaration: {
                const bool interface = node.is(NodeKind::interface_declaration);
                const Node name = node.field(Field::name);
                if (name) {
                    // Declared outside the inner scope so that neighbouring code sees it; type
                    // parameters and members go inside. Repeated interfaces of one name merge into
                    // the first symbol, as types never conflict.
                    declare_name(name, scope,
                                 Declaration{interface ? DeclarationKind::interface : DeclarationKind::type_alias,
                                             Binding::type, node.start(), false});
                }
                const std::uint32_t inner = open_scope(ScopeKind::type_parameters, scope, node);
                const PopOrder order(frames_);
                for (const Node child : node.named_children()) {
                    if (!name || child.start() != name.start()) push(child, inner);
                }
                return;
            }
            case NodeKind::type_parameter: {
                push(node.field(Field::value), scope);
                push(node.field(Field::constraint), scope);
                if (const Node name = node.field(Field::name)) {
                    declare_name(name, scope, Declaration{DeclarationKind::other, Binding::type, node.start(), false});
                }
                return;
            }
            case NodeKind::enum_declaration:
                if (const Node name = node.field(Field::name)) {
                    // The mergeable binding lets an enum be declared in several parts, which then
                    // share one symbol.
                    declare_name(name, scope, Declaration{DeclarationKind::enum_, Binding::mergeable, node.start(), false});
                }
                push(node.field(Field::body), scope);
                return;
            case NodeKind::internal_module:
            case NodeKind::module:
                ts_module(node, scope);
                return;
            case NodeKind::import_statement:
                import_statement(node, scope);
                return;
            case NodeKind::export_statement:
                export_statement(node, scope);
                return;
            case NodeKind::function_type:
            case NodeKind::constructor_type:
            case NodeKind::call_signature:
            case NodeKind::construct_signature:
            case NodeKind::method_signature:
            case NodeKind::abstract_method_signature:
                type_signature(node, scope);
                return;
            case NodeKind::index_signature:
            case NodeKind::mapped_type_clause:
            case NodeKind::infer_type:
                // Their own names are local to the type; only the types matter.
                for (const auto& [child, field] : node.children_with_fields()) {
                    if (child.is_named() && field != Field::name && !child.is(NodeKind::type_identifier) &&
                        !(node.is(NodeKind::index_signature) && child.is(NodeKind::identifier))) {
                        push(child, scope);
                    }
                }
                return;
            case NodeKind::nested_type_identifier:
                // In `ns.Type` only the left part is looked up as a name; `Type` is a member of it
                // and could otherwise match an unrelated local type.
                push(node.field(Field::module), scope);
                return;
            case NodeKind::jsx_opening_element:
            case NodeKind::jsx_self_closing_element:
                jsx_element(node, scope);
                return;
            case NodeKind::jsx_closing_element:
                // The opening tag has already recorded the use, so `<Foo></Foo>` counts once.
                return;
            default:
                push_children(node, scope);
                return;
        }
    }

    // Scope ids are handed out in a depth-first walk, so a scope's
    // descendants are the ids just after it; with the last of them known, an
    // ancestor test is two comparisons and a deep scope chain costs nothing.
    void resolve_references() {
        // Finds the symbol of each candidate without climbing the parent chain, using the span of
        // ids that each scope covers.
        const std::size_t scope_count = model_.scopes.size();
        std::vector<std::uint32_t> last_descendant(scope_count);
        // Running from the highest id down, a scope has received the values of its children before
        // it passes its own to its parent. With function 1 holding block 2, and function 3 beside
        // them in module 0, the result is 3, 2, 2, 3 for ids 0 to 3.
        for (std::size_t id = scope_count; id-- > 0;) {
            last_descendant[id] = std::max(last_descendant[id], static_cast<std::uint32_t>(id));
            if (const auto parent = model_.scopes[id].parent) {
                last_descendant[*parent] = std::max(last_descendant[*parent], last_descendant[id]);
            }
        }
        std::unordered_map<std::string_view, std::vector<std::pair<std::uint32_t, std::uint32_t>>> declarations;
        for (std::uint32_t scope = 0; scope < scope_count; ++scope) {
            for (const auto& [name, entry] : names_[scope]) declarations[name].emplace_back(scope, entry.first);
        }
        // The binary search below needs each list in ascending order of scope id.
        for (auto& [name, list] : declarations) std::sort(list.begin(), list.end());

        // The walk does not collect uses strictly in source order, so sorting by offset here makes
        // each symbol's reference list ascend.
        std::sort(candidates_.begin(), candidates_.end(),
                  [](const Candidate& a, const Candidate& b) { return a.offset < b.offset; });
        for (const Candidate& candidate : candidates_) {
            const auto found = declarations.find(candidate.name);
            // A name declared nowhere in the program, such as a global, leaves no trace in the
            // model.
            if (found == declarations.end()) continue;
            const auto& list = found->second;
            // The deepest declaring scope that encloses the reference: among
            // ancestors the largest id is the deepest.
            auto it = std::upper_bound(list.begin(), list.end(),
                                       std::make_pair(candidate.scope, std::numeric_limits<std::uint32_t>::max()));
            // Starts at the largest declaring id not above the candidate's scope and goes down to
            // the first one that encloses it. With the ids above, take a use in scope 3 of a name
            // declared in 0 and 2: scope 2 ends at 2 and is skipped, scope 0 ends at 3 and is
            // chosen.
            while (it != list.begin()) {
                --it;
                if (candidate.scope <= last_descendant[it->first]) {
                    model_.symbols[it->second].references.push_back(candidate.offset);
                    break;
                }
            }
        }
    }

    std::string_view text_;
    SemanticModel model_;
    // Per scope, a name leads to its symbol index and current binding. The keys are views into the
    // source text; the symbols hold copies, so the returned model does not need that text for its
    // names.
    std::vector<std::unordered_map<std::string_view, std::pair<std::uint32_t, Binding>>> names_;
    std::vector<Frame> frames_;
    std::vector<Candidate> candidates_;
};

}  // namespace

SemanticModel analyze_semantics(const Program& program) { return Binder(program).run(); }

}  // namespace corv::analyzer::js
