/*
 * Walks one statement of a JavaScript or TypeScript module and records its imports, exports,
 * re-exports, string literals, string constants, signature types and calls in the context's
 * record. visit_js_module starts a ModuleWalker, which pops nodes off an explicit stack; each
 * handler records what it recognises and pushes the parts still to be walked. Whatever must
 * outlast a statement, such as namespace bindings, resolved specifiers and the sets that prevent
 * duplicates, lives in JsVisitorContext. The same context therefore has to serve all statements of
 * a module, in source order, because a namespace member is matched only against imports already
 * walked.
 */
#include "lang/js/module_visitor.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "common/text/unicode.h"
#include "lang/js/call_visitor.h"
#include "lang/js/literals.h"
#include "lang/js/parse_mode.h"
#include "lang/python/resolve_python.h"

namespace corv::analyzer::js {
namespace {

// "/name.ext" of plain file-name characters with a letter extension: what
// a template's last part holds when it ends a path to a file.
bool is_file_name_tail(std::string_view part) {
    // "/layout.svelte" and "/app.min.js" pass. "/a/b.ts" fails because a slash is not a plain
    // character, "/.env" because nothing precedes the dot, and "/song.mp3" because of the digit in
    // its extension.
    if (!part.starts_with('/')) return false;
    part.remove_prefix(1);
    const std::size_t dot = part.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == part.size()) return false;
    const auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    };
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return std::all_of(part.begin(), part.end(), plain) &&
           std::all_of(part.begin() + static_cast<std::ptrdiff_t>(dot) + 1, part.end(), letter);
}

using snapshot::ExportSymbol;
using snapshot::ImportEntry;
using snapshot::ImportKind;
using snapshot::ImportResolution;
using snapshot::ImportSymbol;
using snapshot::ParamInfo;
using snapshot::ReexportEntry;
using snapshot::SignatureUsage;

// The function forms that can stand as a variable's initializer; named_declaration_export uses it
// to tell an exported function from an exported variable.
bool is_function_value(Node node) {
    return node.is(NodeKind::function_expression) || node.is(NodeKind::generator_function) ||
           node.is(NodeKind::arrow_function);
}

// Includes signatures, which have no body: overloads and `declare function`. Code that goes on to
// the body has to allow for a null one.
bool is_function_declaration(Node node) {
    return node.is(NodeKind::function_declaration) || node.is(NodeKind::generator_function_declaration) ||
           node.is(NodeKind::function_signature);
}

bool is_class_declaration(Node node) {
    return node.is(NodeKind::class_declaration) || node.is(NodeKind::abstract_class_declaration);
}

// The name a specifier's `name`/`alias` node stands for: an identifier's text
// or a string's value.
std::string module_export_name(Node node, std::string_view source) {
    // A name may be written as a string, as in `export { x as "a-b" }`; its value is taken without
    // the quotes.
    if (node.is(NodeKind::string)) return string_literal_value(node, source);
    return std::string(node.text(source));
}

bool is_bare_specifier(std::string_view specifier) {
    // An empty specifier counts as bare, which also keeps front() from being called on an empty
    // view. "react" and "#internal" are bare, "./a" and "/a" are not.
    return specifier.empty() || (specifier.front() != '.' && specifier.front() != '/');
}

// The specifier as written when a bundler suffix was cut off to resolve it;
// empty otherwise.
std::string written_when_stripped(std::string_view specifier) {
    // Equal lengths mean that nothing was cut off.
    return specifier_file_part(specifier).size() == specifier.size() ? std::string() : std::string(specifier);
}

// Functions whose parts function_parts separates, so that a block body loses its directive
// prologue. Signatures are left out and walked like other nodes.
bool is_function(Node node) {
    switch (node.kind()) {
        case NodeKind::function_declaration:
        case NodeKind::generator_function_declaration:
        case NodeKind::function_expression:
        case NodeKind::generator_function:
        case NodeKind::arrow_function:
        case NodeKind::method_definition:
            return true;
        default:
            return false;
    }
}

// What to do with a frame's node: visit it, visit it as a function body
// (its directive prologue is not code), record a string constant before its
// declarator is walked, record a call after its parts are walked, or look
// only for the modules it loads.
enum class Action : std::uint8_t { visit, function_body, event_const, finish_call, imports_only };

// One pending step of the walk. A node can be pushed for one action while its children are pushed
// for another, as with a call that is recorded after its parts.
struct Frame {
    Node node;
    Action action;
};

// Walks a single statement and is then discarded. The explicit stack keeps deeply nested source
// from using up the call stack. As the last frame pushed is the first one handled, handlers either
// push in reverse or use PopOrder where source order matters.
class ModuleWalker {
public:
    // Node offsets are looked up in the context's parsed text. Both the context and that text must
    // outlive the walker, which holds a reference and a view.
    explicit ModuleWalker(JsVisitorContext& context) : context_(context), source_(context.parsed_text) {}

    void run(Node statement) {
        push(statement);
        while (!frames_.empty()) {
            // Copied before the pop, because the handlers push onto the same vector and may
            // reallocate it.
            const Frame frame = frames_.back();
            frames_.pop_back();
            switch (frame.action) {
                case Action::visit: visit(frame.node); break;
                case Action::function_body: push_statements(frame.node, true); break;
                case Action::event_const: record_event_const(frame.node); break;
                case Action::finish_call: record_js_call(context_, frame.node); break;
                case Action::imports_only: imports_only(frame.node); break;
            }
        }
    }

private:
    // Null nodes are dropped here, so callers can pass an optional field without testing it.
    void push(Node node, Action action = Action::visit) {
        if (!node.is_null()) frames_.push_back(Frame{node, action});
    }

    // Pushes from last to first, so that the first node is popped first.
    void push_all(const std::vector<Node>& nodes) {
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) push(*it);
    }

    void push_children(Node node) {
        const PopOrder order(frames_);
        for (const Node child : node.named_children()) push(child);
    }

    // A block's statements; a function body's directive prologue left out.
    void push_statements(Node block, bool function_body) {
        const PopOrder order(frames_);
        bool prologue = function_body;
        for (const Node statement : block.named_children()) {
            if (prologue) {
                // A directive such as 'use strict' is skipped before it is pushed; otherwise it
                // would be recorded as a string literal.
                if (is_directive(statement)) continue;
                // A comment between directives does not end the prologue, but the first other
                // statement does. A string statement after that is ordinary code.
                prologue = statement.is(NodeKind::comment);
            }
            push(statement);
        }
    }

    std::uint64_t line_of(Node node) const { return context_.line_of(node.start()); }

    void push_string_literal(std::string value, Node at) {
        context_.record.string_literals.push_back(snapshot::StringLiteral{std::move(value), line_of(at)});
    }

    // Chooses how a node is walked. Cases that return without pushing end the walk below that
    // node; kinds without a case of their own have their named children visited, so string
    // literals and calls are found at any depth inside them.
    void visit(Node node) {
        switch (node.kind()) {
            case NodeKind::import_statement: import_declaration(node); return;
            case NodeKind::export_statement: export_declaration(node); return;
            case NodeKind::statement_block: push_statements(node, false); return;
            case NodeKind::lexical_declaration:
            case NodeKind::variable_declaration: variable_declaration(node); return;
            case NodeKind::string: push_string_literal(string_literal_value(node, source_), node); return;
            case NodeKind::template_string: template_literal(node); return;
            case NodeKind::call_expression: call_expression(node); return;
            case NodeKind::new_expression: new_expression(node); return;
            case NodeKind::member_expression: member_expression(node); return;
            case NodeKind::internal_module:
            // Only the body is walked, so the quoted name in `declare module 'x'` does not become
            // a string literal. A declaration without a body pushes nothing.
            case NodeKind::module: push(node.field(Field::body)); return;
            case NodeKind::enum_declaration: enum_declaration(node); return;
            case NodeKind::jsx_attribute:
                for (const Node& child : node.named_children()) {
                    if (!child.is(NodeKind::string)) push(child);  // attribute strings are markup
                }
                return;
            // Types hold no values: a literal type's string and a `typeof import()`
            // are neither literals nor imports of the program.
            case NodeKind::literal_type:
            case NodeKind::type_query:
            case NodeKind::import_require_clause:
            case NodeKind::comment:
                return;
            default:
                if (is_function(node)) {
                    function_parts(node);
                } else {
                    push_children(node);
                }
                return;
        }
    }

    // Parameters are visited as ordinary code, so strings and calls in their default values are
    // recorded. Only a block body is handled as a function body; an arrow function's expression
    // body is visited like any other expression.
    void function_parts(Node function) {
        const std::vector<FieldedChild> children = function.children_with_fields();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            // Punctuation and keywords are unnamed children and hold nothing to record.
            if (!it->node.is_named()) continue;
            const bool body = it->field == Field::body && it->node.is(NodeKind::statement_block);
            push(it->node, body ? Action::function_body : Action::visit);
        }
    }

    void template_literal(Node node) {
        const std::vector<Node> substitutions = template_substitutions(node);
        if (substitutions.empty()) {
            const std::vector<std::string_view> parts = template_raw_parts(node, source_);
            // Without substitutions a template is an ordinary string. There is no part at all when
            // the node is too short to hold its backquotes.
            if (parts.size() == 1) push_string_literal(decode_escapes(parts.front()), node);
            return;
        }
        // A path built on a substitution (`${dir}/layout.svelte`) names its
        // file by the text after the last one.
        const std::vector<std::string_view> parts = template_raw_parts(node, source_);
        // `${dir}/layout.svelte` is recorded as "/layout.svelte", while the last part of `${a}
        // items` is no file name and is ignored. Earlier parts are not recorded in either case.
        if (!parts.empty() && is_file_name_tail(parts.back())) push_string_literal(decode_escapes(parts.back()), node);
        push_all(substitutions);
    }

    // Sorts a call into import(), the require forms, which are also recorded as calls, and other
    // calls. An import() is complete after dynamic_import and does not reach record_js_call.
    void call_expression(Node call) {
        const Node callee = call.field(Field::function);
        const Node arguments = call.field(Field::arguments);
        if (callee.is(NodeKind::import_keyword)) {
            if (!call.is_alias()) dynamic_import(arguments);  // an import type holds no value
            return;
        }
        if (const std::optional<RequireForm> form = require_form(callee)) required_module(call, arguments, *form);
        // Pushed first and so popped last: the arguments are walked, then the callee, and only
        // then is the call itself recorded. Moving this push below the others would record the
        // call before the calls nested in it.
        push(call, Action::finish_call);
        push(callee);
        // A tagged template's "arguments" is the template itself.
        if (arguments.is(NodeKind::arguments)) {
            push_children(arguments);
        } else {
            push(arguments);
        }
    }

    // The value of a string literal, or of a template literal without
    // substitutions: a specifier written either way.
    std::optional<std::string> literal_specifier(Node node) const {
        if (node.is(NodeKind::string)) return string_literal_value(node, source_);
        if (node.is(NodeKind::template_string) && template_substitutions(node).empty()) {
            const std::vector<std::string_view> parts = template_raw_parts(node, source_);
            if (parts.size() == 1) return decode_escapes(parts.front());
        }
        return std::nullopt;
    }

    // The lone literal argument of a call, or none.
    std::optional<std::string> lone_literal_argument(Node arguments) const {
        // For a tagged template the arguments node is the template itself, so a template tagged
        // with `require` is not taken for a module load.
        if (!arguments.is(NodeKind::arguments)) return std::nullopt;
        const std::vector<Node> values = arguments.named_children();
        // Two or more arguments disqualify the call, unlike import(), where only the first
        // argument is looked at and an options object may follow.
        if (values.size() != 1) return std::nullopt;
        return literal_specifier(values.front());
    }

    // An `export default` expression records nothing but the modules it
    // loads (`export default { component: () => import('./Page.vue') }`).
    void imports_only(Node node) {
        if (node.is(NodeKind::call_expression) && !node.is_alias()) {
            const Node callee = node.field(Field::function);
            const Node arguments = node.field(Field::arguments);
            if (callee.is(NodeKind::import_keyword)) {
                // Records the module but, unlike dynamic_import, leaves its specifier out of the
                // string literals.
                if (auto specifier = literal_specifier(arguments.first_named_child())) {
                    record_dynamic_import(context_, *specifier);
                }
            } else if (const std::optional<RequireForm> form = require_form(callee)) {
                required_module(node, arguments, *form);
            }
        }
        // The action is handed down, so the whole subtree is searched for module loads and no
        // literal or ordinary call in it is recorded.
        const PopOrder order(frames_);
        for (const Node child : node.named_children()) push(child, Action::imports_only);
    }

    void dynamic_import(Node arguments) {
        // A computed specifier, such as a variable or a template with substitutions, names no
        // fixed module and records no import.
        if (const std::optional<std::string> specifier = literal_specifier(arguments.first_named_child())) {
            record_dynamic_import(context_, *specifier);
        }
        // The arguments are still walked, so a literal specifier is also recorded as a string
        // literal and calls inside a computed one are found.
        push_children(arguments);
    }

    // How a call names a CommonJS module: `require(m)` and `module.require(m)`
    // load it, `require.resolve(m)` only finds its file.
    enum class RequireForm : std::uint8_t { load, resolve };

    // Compares the callee's spelling: either the bare identifier or a plain `object.property`
    // pair. Deeper chains such as `a.require.resolve` do not match, since their object is not an
    // identifier.
    std::optional<RequireForm> require_form(Node callee) const {
        if (callee.is(NodeKind::identifier)) {
            if (callee.text(source_) == "require") return RequireForm::load;
            return std::nullopt;
        }
        if (!callee.is(NodeKind::member_expression)) return std::nullopt;
        const Node object = callee.field(Field::object);
        const Node property = callee.field(Field::property);
        if (!object.is(NodeKind::identifier) || !property.is(NodeKind::property_identifier)) return std::nullopt;
        const std::string_view owner = object.text(source_);
        const std::string_view member = property.text(source_);
        if (owner == "require" && member == "resolve") return RequireForm::resolve;
        if (owner == "module" && member == "require") return RequireForm::load;
        return std::nullopt;
    }

    // One entry per module and form: code that calls `require('./utils')`
    // in every function imports it once.
    void required_module(Node call, Node arguments, RequireForm form) {
        std::optional<std::string> specifier = lone_literal_argument(arguments);
        // first_require_of also marks the pair as seen, so it must run only once a literal
        // specifier is known. A later repeat adds nothing, and the entry keeps the line of the
        // first call.
        if (!specifier || !context_.first_require_of(*specifier, form == RequireForm::resolve)) return;
        ImportEntry entry = new_static_import(std::move(*specifier), line_of(call));
        // The module object is taken whole, like a namespace import.
        if (form == RequireForm::load) {
            entry.symbols.push_back(ImportSymbol{"*", std::nullopt, false});
        } else {
            // Finding a file binds no names, so the entry has no symbols.
            entry.kind = ImportKind::SideEffect;
        }
        context_.add_import(std::move(entry));
    }

    // `import x = require('m')`: the module bound to `x` as a whole.
    void import_require(Node clause, std::uint64_t line) {
        const Node source_node = clause.child_of_kind(NodeKind::string);
        if (!source_node) return;
        ImportEntry entry = new_static_import(string_literal_value(source_node, source_), line);
        std::optional<std::string> local;
        // The local name goes into the alias, since the symbol name "*" stands for the whole
        // module.
        if (const Node name = clause.child_of_kind(NodeKind::identifier)) local = std::string(name.text(source_));
        entry.symbols.push_back(ImportSymbol{"*", std::move(local), false});
        context_.add_import(std::move(entry));
    }

    // Fills the fields that static imports and the require forms share. The kind is only a
    // starting value: callers change it to Type or SideEffect where that applies, and add the
    // symbols before passing the entry to add_import.
    ImportEntry new_static_import(std::string specifier, std::uint64_t line) {
        ImportEntry entry;
        entry.line = line;
        entry.source = std::move(specifier);
        entry.source_raw = entry.source;
        entry.resolved_path = context_.resolve(entry.source);
        // Empty when the specifier was resolved just as it was written.
        entry.raw_path = written_when_stripped(entry.source);
        entry.is_bare = is_bare_specifier(entry.source);
        entry.resolution = ImportResolution::Unknown;
        entry.kind = ImportKind::Static;
        return entry;
    }

    void new_expression(Node node) {
        const Node constructor = node.field(Field::constructor);
        // Only the plain names set the flag; `new window.WeakMap()` has a member expression as its
        // constructor.
        if (constructor.is(NodeKind::identifier)) {
            const std::string_view name = constructor.text(source_);
            if (name == "WeakMap" || name == "WeakSet") context_.record.has_weak_collections = true;
        }
        push_children(node);
    }

    // Only the object is walked on, because a property name is not code of its own. For `a.b.c`
    // the outer object is no identifier; the inner `a.b` is reached next, and records `b` if `a`
    // is a namespace import.
    void member_expression(Node node) {
        const Node object = node.field(Field::object);
        const Node property = node.field(Field::property);
        if (object.is(NodeKind::identifier) && property.is(NodeKind::property_identifier)) {
            record_namespace_member(object.text(source_), property.text(source_));
        }
        push(object);
    }

    void record_namespace_member(std::string_view object, std::string_view member) {
        // The walk has to have passed the import before the use, as bindings enter this map when
        // their import statement is visited.
        const auto found = context_.namespace_imports.find(std::string(object));
        if (found == context_.namespace_imports.end()) return;
        // After `import * as fs from './fs'`, a use of `fs.read` adds "read" beside "*". The
        // lookup goes by source, so the member lands on the first entry for that module even when
        // a later statement made the binding.
        if (ImportEntry* entry = context_.first_import_of(found->second.first)) {
            context_.add_import_symbol_once(*entry, member);
        }
    }

    void enum_declaration(Node node) {
        // Recorded before the values are walked, so calls inside those values can already look the
        // constants up.
        record_enum_constants(node);
        for (const Node& member : node.field(Field::body).named_children()) {
            // Members without an initializer have nothing to walk. A string initializer thus ends
            // up both as a constant and as a string literal.
            if (member.is(NodeKind::enum_assignment)) push(member.field(Field::value));
        }
    }

    // A string member can name an event: `TauriEvent.DRAG_DROP` is kept as
    // the constant "TauriEvent.DRAG_DROP".
    void record_enum_constants(Node node) {
        const std::string enum_name(node.field(Field::name).text(source_));
        for (const Node& member : node.field(Field::body).named_children()) {
            const Node value = member.field(Field::value);
            // Numeric, computed and implicit values are not kept.
            if (!member.is(NodeKind::enum_assignment) || !value.is(NodeKind::string)) continue;
            const std::string member_name(member.field(Field::name).text(source_));
            context_.record.event_consts[enum_name + "." + member_name] = string_literal_value(value, source_);
        }
    }

    void record_event_const(Node declarator) {
        const Node name = declarator.field(Field::name);
        const Node value = declarator.field(Field::value);
        // Destructuring patterns and values other than a quoted string are passed over. A later
        // declaration of the same name replaces the earlier value, since constants are keyed by
        // name without regard to scope.
        if (name.is(NodeKind::identifier) && value.is(NodeKind::string)) {
            context_.record.event_consts[std::string(name.text(source_))] = string_literal_value(value, source_);
        }
    }

    void variable_declaration(Node node) {
        // Each constant is known to the code the walk reaches after it.
        const PopOrder order(frames_);
        for (const Node declarator : node.named_children()) {
            if (!declarator.is(NodeKind::variable_declarator)) continue;
            // In `const A = 'x', b = f(A)` the steps are: record A, walk A's parts, then turn to
            // b. By the time `f(A)` is recorded, A is therefore known.
            push(declarator, Action::event_const);
            for (const Node part : declarator.named_children()) push(part);
        }
    }

    // Whether `list` names at least one specifier of `kind` and marks each
    // `type`.
    static bool every_specifier_type_only(Node list, NodeKind kind) {
        // Stays false for an empty list, so `import {} from 'm'` is not mistaken for a type
        // import.
        bool any = false;
        for (const Node& specifier : list.named_children()) {
            if (!specifier.is(kind)) continue;
            if (!specifier.has_child(NodeKind::kw_type)) return false;
            any = true;
        }
        return any;
    }

    // `import { type A, type B } from …`: every name a type, nothing that the
    // compiled code keeps (as `import type { A, B }`).
    static bool imports_types_only(Node clause) {
        bool any = false;
        for (const Node& part : clause.named_children()) {
            // A default or namespace part binds a value, so `import a, { type B }` is not types
            // only.
            if (!part.is(NodeKind::named_imports)) return false;
            if (!every_specifier_type_only(part, NodeKind::import_specifier)) return false;
            any = true;
        }
        return any;
    }

    void import_declaration(Node node) {
        // This form comes first because its module string sits inside the clause and is read there
        // by import_require.
        if (const Node clause = node.child_of_kind(NodeKind::import_require_clause)) {
            import_require(clause, line_of(node));
            return;
        }
        const Node source_node = node.field(Field::source);
        if (!source_node.is(NodeKind::string)) return;
        ImportEntry entry = new_static_import(string_literal_value(source_node, source_), line_of(node));
        if (node.has_child(NodeKind::kw_type)) entry.kind = ImportKind::Type;
        const Node clause = node.child_of_kind(NodeKind::import_clause);
        // `import './x.css'` runs the module and binds nothing. The checks below find no parts in
        // the null clause, so the kind stands.
        if (!clause) entry.kind = ImportKind::SideEffect;
        if (imports_types_only(clause)) entry.kind = ImportKind::Type;
        for (const Node& part : clause.named_children()) {
            switch (part.kind()) {
                case NodeKind::identifier:
                    // A default import is stored under its local name with the default flag set,
                    // because the exporting module has no other name to offer.
                    entry.symbols.push_back(ImportSymbol{std::string(part.text(source_)), std::nullopt, true});
                    break;
                case NodeKind::namespace_import: {
                    const std::string local(part.child_of_kind(NodeKind::identifier).text(source_));
                    entry.symbols.push_back(ImportSymbol{"*", local, false});
                    // Read by record_namespace_member to attach later `local.member` uses.
                    // Importing under the same local name again replaces the binding.
                    context_.namespace_imports[local] = {entry.source, entry.resolved_path};
                    break;
                }
                case NodeKind::named_imports:
                    for (const Node& specifier : part.named_children()) {
                        if (!specifier.is(NodeKind::import_specifier)) continue;
                        // The symbol is named as the other module exports it; the local name
                        // becomes the alias. `{ read as r }` gives name "read" and alias "r".
                        ImportSymbol symbol{module_export_name(specifier.field(Field::name), source_), std::nullopt, false};
                        if (const Node alias = specifier.field(Field::alias)) {
                            std::string local(alias.text(source_));
                            // `{ a as a }` renames nothing and is stored like `{ a }`.
                            if (local != symbol.name) symbol.alias = std::move(local);
                        }
                        entry.symbols.push_back(std::move(symbol));
                    }
                    break;
                default:
                    break;
            }
        }
        context_.add_import(std::move(entry));
    }

    void add_export(std::string_view name, std::string_view kind, std::string_view export_type, std::uint64_t line,
                    std::vector<ParamInfo> params = {}) {
        context_.record.exports.push_back(new_export_symbol(name, kind, export_type, line, std::move(params)));
    }

    // Notes a named type in an exported function's signature, both as a local use and as a
    // signature use. Types without a single name, such as unions, are skipped, and a generic type
    // counts by its outer name: `Promise<Foo>` records "Promise".
    void record_signature_type(std::string_view function, SignatureUsage usage, Node annotation) {
        if (!annotation) return;
        // The node may be the annotation with its colon or already the type, so the wrapper is
        // removed only when present.
        const Node type = annotation.is(NodeKind::type_annotation) ? annotation.first_named_child() : annotation;
        const Node name = type_reference_name(type);
        if (!name) return;
        std::string text = type_name_text(name, source_);
        // "Type" is the word type_annotation_text gives to a type it cannot name, so it is not
        // kept as a use.
        if (text.empty() || text == "Type") return;
        context_.add_local_use_once(text);
        context_.record.signature_uses.push_back(
            snapshot::SignatureUse{std::string(function), usage, std::move(text), line_of(annotation)});
    }

    void record_signature_uses(std::string_view function_name, Node function) {
        record_signature_type(function_name, SignatureUsage::return_type, function.field(Field::return_type));
        // An arrow function with one unparenthesized parameter has no list here, and that
        // parameter cannot carry a type.
        for (const Node& parameter : function.field(Field::parameters).named_children()) {
            if (parameter.is(NodeKind::required_parameter) || parameter.is(NodeKind::optional_parameter)) {
                record_signature_type(function_name, SignatureUsage::parameter, parameter.field(Field::type));
            }
        }
    }

    // An exported function: its body's statements are visited, its
    // parameters' default values are not.
    void exported_function_body(Node function) {
        // A signature without a body, or a body that is not a block, leaves nothing to walk.
        if (const Node body = function.field(Field::body); body.is(NodeKind::statement_block)) {
            push(body, Action::function_body);
        }
    }

    // The order of the tests matters. A default export can carry a declaration too, so it has to
    // be recognised before the named declarations; a statement with a source is a re-export and
    // must not have its names recorded as local exports.
    void export_declaration(Node node) {
        const std::uint64_t line = line_of(node);
        if (node.has_child(NodeKind::kw_namespace)) return;  // export as namespace X
        if (node.has_child(NodeKind::token_equals)) {        // export = value
            // No export is recorded for this form, but its value is walked like other code.
            for (const auto& [child, field] : node.children_with_fields()) {
                if (child.is_named() && field != Field::decorator) push(child);
            }
            return;
        }
        if (const Node source_node = node.field(Field::source)) {
            reexport(node, source_node, line);
            return;
        }
        if (node.has_child(NodeKind::kw_default)) {
            default_export(node, line);
            return;
        }
        if (const Node declaration = node.field(Field::declaration)) named_declaration_export(declaration, line);
        if (const Node clause = node.child_of_kind(NodeKind::export_clause)) {
            for (const Node& specifier : clause.named_children()) {
                if (!specifier.is(NodeKind::export_specifier)) continue;
                // The outside name counts: `export { a as b }` records "b". What kind of thing the
                // local name refers to is not looked up, hence the plain kind "named".
                Node exported = specifier.field(Field::alias);
                if (!exported) exported = specifier.field(Field::name);
                add_export(module_export_name(exported, source_), "named", "named", line);
            }
        }
    }

    void reexport(Node node, Node source_node, std::uint64_t line) {
        ReexportEntry entry;
        entry.source = string_literal_value(source_node, source_);
        entry.resolved = context_.resolve(entry.source);
        const Node clause = node.child_of_kind(NodeKind::export_clause);
        // `export type { … } from`, or every name marked `type`: the compiled
        // code keeps none of it.
        entry.is_type_only =
            node.has_child(NodeKind::kw_type) || every_specifier_type_only(clause, NodeKind::export_specifier);
        // With no list of names there are none to add to the exports; the entry just points to the
        // other module.
        if (!clause) {
            entry.kind = snapshot::reexport_kind::Star{};
            context_.record.reexports.push_back(std::move(entry));
            return;
        }
        snapshot::reexport_kind::Named named;
        for (const Node& specifier : clause.named_children()) {
            if (!specifier.is(NodeKind::export_specifier)) continue;
            std::string name = module_export_name(specifier.field(Field::name), source_);
            const Node alias = specifier.field(Field::alias);
            // The name is copied before it is moved into the pair. `{ a as b }` gives ("a", "b")
            // and `{ c }` gives ("c", "c").
            std::string exported = alias ? module_export_name(alias, source_) : name;
            named.value.emplace_back(std::move(name), std::move(exported));
        }
        // Collected before `named` is moved into the entry. Each name is recorded twice in the
        // end: within the re-export and as an export of this module.
        std::vector<std::string> exported_names;
        for (const auto& pair : named.value) exported_names.push_back(pair.second);
        entry.kind = std::move(named);
        context_.record.reexports.push_back(std::move(entry));
        for (const std::string& exported : exported_names) add_export(exported, "reexport", "named", line);
    }

    // The export is always named "default"; export_type holds the declaration's own name if it has
    // one. `export default function load() {}` gives "default" with export_type "load", an
    // anonymous function "default" for both.
    void default_export(Node node, std::uint64_t line) {
        Node target = node.field(Field::declaration);
        // A declaration and an expression sit in different fields, so one of the two is expected
        // to be set.
        if (!target) target = node.field(Field::value);
        if (is_function_declaration(target) || target.is(NodeKind::function_expression) ||
            target.is(NodeKind::generator_function)) {
            const Node name = target.field(Field::name);
            const std::string export_type = name ? std::string(name.text(source_)) : "default";
            add_export("default", "default", export_type, line, extract_params(target, source_));
            // Signature uses are filed under the function's name, so an anonymous function records
            // none.
            if (name) record_signature_uses(export_type, target);
            exported_function_body(target);
        } else if (is_class_declaration(target) || target.is(NodeKind::class_expression)) {
            const Node name = target.field(Field::name);
            add_export("default", "default", name ? std::string(name.text(source_)) : "default", line);
            // A class is walked in full, including its methods, in contrast to the expressions
            // handled at the end.
            push(target);
        } else if (target.is(NodeKind::interface_declaration)) {
            add_export("default", "default", target.field(Field::name).text(source_), line);
        } else {
            add_export("default", "default", "default", line);
            // Arrow functions come here as well: they are recorded as a plain default without
            // parameters, and their bodies are searched only for module loads.
            push(target, Action::imports_only);
        }
    }

    void named_declaration_export(Node declaration, std::uint64_t line) {
        // `export declare function f(): void` exports `f` like its plain form.
        if (declaration.is(NodeKind::ambient_declaration)) declaration = declaration.first_named_child();
        switch (declaration.kind()) {
            case NodeKind::lexical_declaration:
            case NodeKind::variable_declaration:
                for (const Node& declarator : declaration.named_children()) {
                    const Node name = declarator.field(Field::name);
                    // A destructuring such as `export const { a, b } = x` adds no exports, though
                    // the walk below still covers its initializer.
                    if (!declarator.is(NodeKind::variable_declarator) || !name.is(NodeKind::identifier)) continue;
                    const std::string_view variable = name.text(source_);
                    const Node value = declarator.field(Field::value);
                    // `export const f = (a) => a` is exported as a function with its parameters,
                    // not as a variable.
                    if (is_function_value(value)) {
                        add_export(variable, "function", "named", line, extract_params(value, source_));
                        record_signature_uses(variable, value);
                    } else {
                        add_export(variable, "var", "named", line);
                    }
                }
                // Runs once for the whole declaration after the exports are recorded. Initializers
                // go through the ordinary walk, so parameter defaults of a function held in a
                // variable are visited, unlike those of a declared function.
                variable_declaration(declaration);
                return;
            case NodeKind::function_declaration:
            case NodeKind::generator_function_declaration:
            case NodeKind::function_signature: {
                const Node name = declaration.field(Field::name);
                if (!name) return;
                const std::string_view function = name.text(source_);
                add_export(function, "function", "named", line, extract_params(declaration, source_));
                record_signature_uses(function, declaration);
                exported_function_body(declaration);
                return;
            }
            case NodeKind::class_declaration:
            case NodeKind::abstract_class_declaration:
                if (const Node name = declaration.field(Field::name)) add_export(name.text(source_), "class", "named", line);
                // Walked whether or not it has a name, so the code in its members is recorded.
                push(declaration);
                return;
            case NodeKind::type_alias_declaration:
                add_export(declaration.field(Field::name).text(source_), "type", "named", line);
                return;
            case NodeKind::interface_declaration:
                add_export(declaration.field(Field::name).text(source_), "interface", "named", line);
                return;
            case NodeKind::enum_declaration:
                add_export(declaration.field(Field::name).text(source_), "enum", "named", line);
                // Only the string constants are taken. The member values are not pushed, so unlike
                // those of an unexported enum they do not become string literals.
                record_enum_constants(declaration);
                return;
            default:
                return;  // namespaces, ambient declarations, import aliases
        }
    }

    // Receives everything that is recorded and outlives the walker.
    JsVisitorContext& context_;
    std::string_view source_;
    // Pending steps, with the next one at the back; run ends when it is empty.
    std::vector<Frame> frames_;
};

// The annotation shown for a parameter: none when it is absent, the name for a named or generic
// type (`Foo<Bar>` gives "Foo"), and the word "Type" for other shapes, such as `A | B`.
std::optional<std::string> type_annotation_text(Node annotation, std::string_view source) {
    if (!annotation) return std::nullopt;
    const Node type = annotation.is(NodeKind::type_annotation) ? annotation.first_named_child() : annotation;
    const Node name = type_reference_name(type);
    return name ? type_name_text(name, source) : std::string("Type");
}

}  // namespace

bool is_directive(Node statement) {
    if (!statement.is(NodeKind::expression_statement)) return false;
    const Node expression = statement.first_named_child();
    // The string has to fill the statement apart from one closing character. In `'use strict';`
    // the string ends at offset 12 and the statement at 13, so it passes, with or without the
    // semicolon.
    return expression.is(NodeKind::string) && expression.end() + 1 >= statement.end();
}

void visit_js_module(JsVisitorContext& context, Node statement) { ModuleWalker(context).run(statement); }

void record_dynamic_import(JsVisitorContext& context, const std::string& specifier) {
    // The list of dynamic imports holds the specifier as written, followed by its resolved path
    // when there is one, each text once. The import entry below is added for every occurrence.
    context.add_dynamic_import_once(specifier);
    std::optional<std::string> resolved = context.resolve(specifier);
    ImportEntry entry;
    // The function is given only the specifier, so there is no position to store.
    entry.line = std::nullopt;
    entry.source = specifier;
    entry.source_raw = specifier;
    entry.raw_path = written_when_stripped(specifier);
    entry.kind = ImportKind::Dynamic;
    entry.resolved_path = resolved;
    entry.is_bare = is_bare_specifier(specifier);
    entry.resolution = ImportResolution::Unknown;
    context.add_import(std::move(entry));
    if (resolved) context.add_dynamic_import_once(*resolved);
}

snapshot::ExportSymbol new_export_symbol(std::string_view name, std::string_view kind, std::string_view export_type,
                                         std::uint64_t line, std::vector<snapshot::ParamInfo> params) {
    snapshot::ExportSymbol symbol;
    symbol.name = std::string(name);
    symbol.kind = std::string(kind);
    symbol.export_type = std::string(export_type);
    symbol.line = line;
    symbol.params = std::move(params);
    return symbol;
}

void JsVisitorContext::add_import(snapshot::ImportEntry entry) {
    // Has to run before the push: the current size is the index the entry is about to get, and its
    // source is still intact. An index is stored because growing the vector would invalidate a
    // pointer. try_emplace keeps the first entry when a module is imported again.
    first_import_of_source_.try_emplace(entry.source, record.imports.size());
    record.imports.push_back(std::move(entry));
}

// The pointer is good only until the next add_import, which may move the entries. Null means that
// no import has this source.
snapshot::ImportEntry* JsVisitorContext::first_import_of(const std::string& source) {
    const auto found = first_import_of_source_.find(source);
    return found == first_import_of_source_.end() ? nullptr : &record.imports[found->second];
}

void JsVisitorContext::add_import_symbol_once(snapshot::ImportEntry& entry, std::string_view name) {
    // `entry` must be an element of record.imports, as its index is worked out from its address; a
    // copy would give a meaningless one.
    const std::size_t index = static_cast<std::size_t>(&entry - record.imports.data());
    auto [names, added] = import_symbol_names_.try_emplace(index);
    if (added) {
        // On the first call for an entry the set is filled with the names it already has, so a
        // member also imported by name is not added twice. Symbols appended by other means after
        // this point would go unnoticed.
        for (const ImportSymbol& symbol : entry.symbols) names->second.insert(symbol.name);
    }
    if (names->second.insert(std::string(name)).second) {
        entry.symbols.push_back(ImportSymbol{std::string(name), std::nullopt, false});
    }
}

void JsVisitorContext::add_dynamic_import_once(const std::string& text) {
    // The set decides whether the text is new, while the vector keeps the order of first
    // appearance.
    if (dynamic_imports_.insert(text).second) record.dynamic_imports.push_back(text);
}

bool JsVisitorContext::first_require_of(const std::string& specifier, bool resolve_only) {
    // True only the first time. The form is part of the key, so `require('./a')` and
    // `require.resolve('./a')` each get an entry.
    return required_modules_.emplace(specifier, resolve_only).second;
}

void JsVisitorContext::add_local_use_once(const std::string& text) {
    if (local_uses_.insert(text).second) record.local_uses.push_back(text);
}

std::optional<std::string> JsVisitorContext::resolve(std::string_view specifier) {
    // Each specifier is resolved once per context. A failure is cached too: the empty value stays
    // and is returned for later requests.
    auto [found, added] = resolutions_.try_emplace(std::string(specifier));
    if (added) found->second = resolve_visitor_import(*this, specifier);
    return found->second;
}

std::optional<std::string> resolve_visitor_import(const JsVisitorContext& context, std::string_view specifier) {
    const std::string extension = text::ascii_lower(file_extension(context.file_path));
    static constexpr std::string_view script_extensions[] = {"ts", "tsx", "js", "jsx", "mjs", "cjs"};
    const bool is_script = std::find(std::begin(script_extensions), std::end(script_extensions), extension) !=
                           std::end(script_extensions);
    const std::filesystem::path importer(std::string(context.file_path));
    // A relative specifier in a file without a script extension is tried through
    // resolve_python_module first, against the importer's folder and without its suffix. If that
    // finds nothing, or for other importers and specifiers, the JavaScript resolver decides.
    if (!is_script && specifier.starts_with('.')) {
        const std::filesystem::path joined = importer.parent_path() / std::string(specifier_file_part(specifier));
        if (auto found = resolve_python_module(joined, context.root_path, context.resolver_context)) return found;
    }
    return resolve_js_specifier(context.js_import_resolver, specifier, importer, context.root_path,
                                context.resolver_context);
}

std::vector<snapshot::ParamInfo> extract_params(Node function, std::string_view source) {
    std::vector<ParamInfo> params;
    // An arrow function such as `x => x` keeps its only parameter in a field of its own, with no
    // type or default.
    if (const Node lone = function.field(Field::parameter)) {
        params.push_back(ParamInfo{std::string(lone.text(source)), std::nullopt, false});
        return params;
    }
    std::optional<ParamInfo> rest;
    for (const Node& parameter : function.field(Field::parameters).named_children()) {
        if (!parameter.is(NodeKind::required_parameter) && !parameter.is(NodeKind::optional_parameter)) continue;
        const Node pattern = parameter.field(Field::pattern);
        // A leading `this` parameter only declares a type and is not passed by callers.
        if (!pattern || pattern.is(NodeKind::this_node)) continue;
        ParamInfo info;
        info.type_annotation = type_annotation_text(parameter.field(Field::type), source);
        if (pattern.is(NodeKind::rest_pattern)) {
            const Node target = pattern.first_named_child();
            // `...args` keeps its name; a destructured rest such as `...[a, b]` has none and is
            // called "...rest".
            info.name = target.is(NodeKind::identifier) ? "..." + std::string(target.text(source)) : "...rest";
            // Held back and appended at the end, so the rest parameter closes the list.
            rest = std::move(info);
            continue;
        }
        // Tested before the pattern shapes, so a destructured parameter with a default is "_" and
        // not "{...}". `({ a } = {}, [b], c = 1, ...d)` gives "_", "[...]", "c" and "...d".
        if (parameter.field(Field::value)) {
            info.has_default = true;
            info.name = pattern.is(NodeKind::identifier) ? std::string(pattern.text(source)) : "_";
        } else if (pattern.is(NodeKind::object_pattern)) {
            info.name = "{...}";
        } else if (pattern.is(NodeKind::array_pattern)) {
            info.name = "[...]";
        } else {
            info.name = std::string(pattern.text(source));
        }
        params.push_back(std::move(info));
    }
    if (rest) params.push_back(std::move(*rest));
    return params;
}

// Returns the node holding a type's name, dropping type arguments, or a null node when the type is
// not a plain reference. Callers must test for null before using type_name_text.
Node type_reference_name(Node type) {
    if (type.is(NodeKind::type_identifier) || type.is(NodeKind::nested_type_identifier)) return type;
    if (type.is(NodeKind::generic_type)) return type.field(Field::name);
    return {};
}

std::string type_name_text(Node type_name, std::string_view source) {
    // Qualified names nest to the left (a.b.C is ((a.b).C)); collect the
    // right parts walking down, without recursion.
    std::vector<std::string_view> parts;
    Node node = type_name;
    while (true) {
        if (node.is(NodeKind::nested_type_identifier)) {
            // For `a.b.C` the parts collected are "C" and then "b", and the loop stops at `a`.
            parts.push_back(node.field(Field::name).text(source));
            node = node.field(Field::module);
        } else if (node.is(NodeKind::nested_identifier)) {
            parts.push_back(node.field(Field::property).text(source));
            node = node.field(Field::object);
        } else {
            break;
        }
    }
    // The leftmost piece starts the text; `this` is written as "This".
    std::string text = node.is(NodeKind::this_node) || node.is(NodeKind::this_type) ? "This" : std::string(node.text(source));
    // The parts were gathered from right to left, so going backwards restores the written order:
    // "a", "a.b", "a.b.C".
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        text += ".";
        text += *it;
    }
    return text;
}

}  // namespace corv::analyzer::js
