/*
 * Parses a text with one of two tree-sitter grammars and reads the tree through number tables
 * instead of grammar strings. parse() picks the grammar, runs this thread's parser and hands the
 * tree to a Program, which owns it and gathers the top-level statements and the syntax errors at
 * once. Nodes carry a pointer to the grammar's tables for their lookups. Parsers and cursors are
 * kept per thread and reused, so the way walks may nest depends on which cursor they use.
 */
#include "lang/js/syntax_tree.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <unordered_map>

extern "C" const TSLanguage* tree_sitter_typescript();
extern "C" const TSLanguage* tree_sitter_tsx();

namespace corv::analyzer::js {

// Per-language lookup tables, built once and read-only afterwards.
struct Grammar {
    const TSLanguage* language = nullptr;
    std::vector<NodeKind> kind_by_symbol;
    std::array<TSFieldId, static_cast<std::size_t>(Field::count)> field_ids{};
    std::vector<Field> field_by_id;  // Field::count for fields the analysis does not name
};

namespace {

struct KindEntry {
    std::string_view grammar_name;
    bool named;
    NodeKind kind;
};

// Named and anonymous nodes can share a text, so each entry says which of the two it means.
constexpr KindEntry kind_entries[] = {
#define CORV_JS_KIND_ENTRY(name, grammar_name, named) {grammar_name, named, NodeKind::name},
    CORV_JS_NODE_KINDS(CORV_JS_KIND_ENTRY)
#undef CORV_JS_KIND_ENTRY
};

// Has to follow the order of the Field enumerators: build_grammar uses one index for both.
constexpr std::string_view field_names[] = {
#define CORV_JS_FIELD_NAME(name) #name,
    CORV_JS_FIELDS(CORV_JS_FIELD_NAME)
#undef CORV_JS_FIELD_NAME
};

Grammar build_grammar(const TSLanguage* language) {
    Grammar grammar;
    grammar.language = language;
    std::unordered_map<std::string, NodeKind> named;
    std::unordered_map<std::string, NodeKind> anonymous;
    for (const KindEntry& entry : kind_entries) {
        (entry.named ? named : anonymous).emplace(std::string(entry.grammar_name), entry.kind);
    }
    const std::uint32_t symbol_count = ts_language_symbol_count(language);
    grammar.kind_by_symbol.assign(symbol_count, NodeKind::other);
    // Several symbol numbers may carry one name; each of them gets the same kind, so a node's
    // number is enough later.
    for (TSSymbol symbol = 0; symbol < symbol_count; ++symbol) {
        const char* name = ts_language_symbol_name(language, symbol);
        if (name == nullptr) continue;
        const TSSymbolType type = ts_language_symbol_type(language, symbol);
        const auto& table = type == TSSymbolTypeRegular ? named : anonymous;
        if (auto found = table.find(name); found != table.end()) grammar.kind_by_symbol[symbol] = found->second;
    }
    for (std::size_t i = 0; i < grammar.field_ids.size(); ++i) {
        const std::string_view name = field_names[i];
        grammar.field_ids[i] =
            ts_language_field_id_for_name(language, name.data(), static_cast<std::uint32_t>(name.size()));
    }
    // Field ids start at 1, hence the extra slot: 3 fields need 4 slots. Slot 0 stays
    // Field::count, which is how a child attached to no field is then read.
    grammar.field_by_id.assign(ts_language_field_count(language) + 1u, Field::count);
    for (std::size_t i = 0; i < grammar.field_ids.size(); ++i) {
        if (grammar.field_ids[i] != 0) grammar.field_by_id[grammar.field_ids[i]] = static_cast<Field>(i);
    }
    return grammar;
}

const Grammar& grammar_for(bool jsx) {
    // Both tables are built on the first call, whichever is asked for; the initialisation of a
    // local static runs once even when threads arrive together.
    static const Grammar typescript = build_grammar(tree_sitter_typescript());
    static const Grammar tsx = build_grammar(tree_sitter_tsx());
    return jsx ? tsx : typescript;
}

// The parser runtime ends the process when an allocation fails; these throw
// instead, so that only the analysis of the file at hand fails (it is then
// recorded without analysis) and the run goes on.
void* malloc_or_throw(std::size_t size) {
    void* block = std::malloc(size);
    if (block == nullptr && size > 0) throw std::bad_alloc();
    return block;
}
void* calloc_or_throw(std::size_t count, std::size_t size) {
    void* block = std::calloc(count, size);
    if (block == nullptr && count > 0 && size > 0) throw std::bad_alloc();
    return block;
}
void* realloc_or_throw(void* block, std::size_t size) {
    void* grown = std::realloc(block, size);
    if (grown == nullptr && size > 0) throw std::bad_alloc();
    return grown;
}

// One parser per thread: a scan analyses files on several threads at once.
struct ParserHolder {
    TSParser* parser = new_parser();
    ~ParserHolder() { ts_parser_delete(parser); }

    static TSParser* new_parser() {
        // The static makes the allocator change once per process, before the first parser exists:
        // a block taken from one allocator must not be freed by another.
        static const bool throwing = (ts_set_allocator(malloc_or_throw, calloc_or_throw, realloc_or_throw, std::free),
                                      true);
        (void)throwing;
        return ts_parser_new();
    }
    // A parse that ran out of memory left the parser midway, from where the
    // next parse would go on: it is replaced.
    void replace() {
        ts_parser_delete(parser);
        parser = new_parser();
    }
};

ParserHolder& thread_parser() {
    thread_local ParserHolder holder;
    return holder;
}

// A cursor reused for every child listing of this thread: creating one per
// node would allocate per node.
class ChildCursor {
public:
    // All ChildCursors of a thread share one tree cursor, so a second one made while the first is
    // still walking would move it away. Loops over it must not list children in their body; use
    // children() or named_children() where walks nest.
    explicit ChildCursor(TSNode node) : cursor_(thread_cursor()) {
        ts_tree_cursor_reset(&cursor_, node);
        has_child_ = ts_tree_cursor_goto_first_child(&cursor_);
    }
    bool valid() const { return has_child_; }
    void next() { has_child_ = ts_tree_cursor_goto_next_sibling(&cursor_); }
    TSNode node() const { return ts_tree_cursor_current_node(&cursor_); }
    TSFieldId field_id() const { return ts_tree_cursor_current_field_id(&cursor_); }

private:
    static TSTreeCursor& thread_cursor() {
        struct Holder {
            TSTreeCursor cursor = ts_tree_cursor_new(TSNode{});
            ~Holder() { ts_tree_cursor_delete(&cursor); }
        };
        thread_local Holder holder;
        return holder.cursor;
    }
    TSTreeCursor& cursor_;
    bool has_child_ = false;
};

// Quotes the first line of the node's text, cut to 40 bytes: a node of two lines with 60 bytes on
// the first is described by the first 40 of them.
std::string describe_error_node(Node node, std::string_view text) {
    std::string_view snippet = node.text(text);
    const auto line_end = snippet.find('\n');
    if (line_end != std::string_view::npos) snippet = snippet.substr(0, line_end);
    if (snippet.size() > 40) snippet = snippet.substr(0, 40);
    if (snippet.empty()) return "Unexpected token";
    return "Unexpected token `" + std::string(snippet) + "`";
}

// ERROR and MISSING nodes, outermost first, in source order. Subtrees without
// errors are skipped, so a clean tree costs one test at the root.
std::vector<Diagnostic> collect_diagnostics(Node root, std::string_view text) {
    std::vector<Diagnostic> diagnostics;
    if (!ts_node_has_error(root.raw())) return diagnostics;
    // An explicit stack, so that deep nesting costs heap memory and not call depth.
    std::vector<Node> stack{root};
    while (!stack.empty()) {
        const Node node = stack.back();
        stack.pop_back();
        if (node.is_missing()) {
            diagnostics.push_back(Diagnostic{"Expected `" + std::string(ts_node_type(node.raw())) + "`",
                                             {DiagnosticLabel{node.start(), node.end()}}});
            continue;
        }
        if (node.kind() == NodeKind::error) {
            diagnostics.push_back(Diagnostic{describe_error_node(node, text), {DiagnosticLabel{node.start(), node.end()}}});
            // Nothing below an ERROR node is visited, so errors nested in it are covered by this
            // one diagnostic.
            continue;
        }
        std::vector<Node> children = node.children();
        // Pushed in reverse, so that the leftmost child is popped first and source order holds.
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (ts_node_has_error(child->raw())) stack.push_back(*child);
        }
    }
    return diagnostics;
}

}  // namespace

NodeKind Node::kind() const {
    const TSSymbol symbol = ts_node_symbol(raw_);
    // The ERROR symbol's number lies outside the grammar's table, so it is tested before the
    // lookup.
    if (ts_node_is_error(raw_)) return NodeKind::error;
    return symbol < grammar_->kind_by_symbol.size() ? grammar_->kind_by_symbol[symbol] : NodeKind::other;
}

// The source has to be the text that was parsed, since the offsets are bytes into it. A node of
// zero width, such as a missing token, gives an empty view.
std::string_view Node::text(std::string_view source) const {
    const std::uint32_t from = start();
    const std::uint32_t to = end();
    if (from >= source.size() || to <= from) return {};
    return source.substr(from, to - from);
}

Node Node::field(Field f) const {
    const TSFieldId id = grammar_->field_ids[static_cast<std::size_t>(f)];
    if (id == 0 || is_null()) return {};
    return {ts_node_child_by_field_id(raw_, id), grammar_};
}

Node Node::first_named_child() const {
    if (is_null() || ts_node_named_child_count(raw_) == 0) return {};
    return {ts_node_named_child(raw_, 0), grammar_};
}

bool Node::has_child(NodeKind k) const { return !child_of_kind(k).is_null(); }

Node Node::child_of_kind(NodeKind k) const {
    if (is_null()) return {};
    for (ChildCursor cursor(raw_); cursor.valid(); cursor.next()) {
        const Node child{cursor.node(), grammar_};
        if (child.kind() == k) return child;
    }
    return {};
}

std::vector<FieldedChild> Node::children_with_fields() const {
    std::vector<FieldedChild> result;
    if (is_null()) return result;
    for (ChildCursor cursor(raw_); cursor.valid(); cursor.next()) {
        // The cursor knows the field of the child it stands on. Id 0 means none and maps to
        // Field::count, as do fields the analysis does not name.
        const TSFieldId id = cursor.field_id();
        const Field field = id < grammar_->field_by_id.size() ? grammar_->field_by_id[id] : Field::count;
        result.push_back({Node{cursor.node(), grammar_}, field});
    }
    return result;
}

std::vector<Node> Node::children() const {
    std::vector<Node> result;
    if (is_null()) return result;
    for (ChildCursor cursor(raw_); cursor.valid(); cursor.next()) result.emplace_back(cursor.node(), grammar_);
    return result;
}

NamedChildren Node::named_children() const { return {raw_, grammar_}; }

namespace {

// This thread's cursors for nested walks: the innermost walk takes the last.
std::vector<TSTreeCursor*>& spare_cursors() {
    struct Pool {
        std::vector<TSTreeCursor*> spare;
        ~Pool() {
            for (TSTreeCursor* cursor : spare) {
                ts_tree_cursor_delete(cursor);
                delete cursor;
            }
        }
    };
    thread_local Pool pool;
    return pool.spare;
}

}  // namespace

NamedChildren::NamedChildren(TSNode parent, const Grammar* grammar) : parent_(parent), grammar_(grammar) {
    std::vector<TSTreeCursor*>& spare = spare_cursors();
    if (spare.empty()) {
        cursor_ = new TSTreeCursor(ts_tree_cursor_new(parent));
    } else {
        // It still stands where its last walk left it; begin() resets it before it is read.
        cursor_ = spare.back();
        spare.pop_back();
    }
}

// Has to run on the thread that built the walk, as the cursor goes to the current thread's pool.
NamedChildren::~NamedChildren() { spare_cursors().push_back(cursor_); }

// A null parent leaves the walk invalid, so the range is empty. Iterators hold no position of
// their own: they all move this one cursor.
NamedChildren::Iterator NamedChildren::begin() {
    valid_ = false;
    if (!ts_node_is_null(parent_)) {
        ts_tree_cursor_reset(cursor_, parent_);
        advance(ts_tree_cursor_goto_first_child(cursor_));
    }
    return Iterator(this);
}

// Steps over anonymous tokens. Among the children ( a , b ) of an argument list the walk stops at
// a, then at b, and running past the closing bracket leaves valid_ false.
void NamedChildren::advance(bool moved) {
    while (moved && !ts_node_is_named(ts_tree_cursor_current_node(cursor_))) {
        moved = ts_tree_cursor_goto_next_sibling(cursor_);
    }
    valid_ = moved;
}

NamedChildren::operator std::vector<Node>() {
    std::vector<Node> nodes;
    for (Node node : *this) nodes.push_back(node);
    return nodes;
}

Program::Program(std::string_view text, ParseMode mode, TSTree* tree, const Grammar* grammar)
    : text_(text), mode_(mode), tree_(tree), grammar_(grammar) {
    if (!tree_) {
        diagnostics_.push_back(Diagnostic{"The text could not be parsed (larger than 4 GiB, or no grammar)", {}});
        return;
    }
    // root() is a temporary, but the walk keeps its own copy of the raw node and does not need it
    // during the loop.
    for (const Node& child : root().named_children()) {
        if (child.kind() != NodeKind::comment) statements_.push_back(child);
    }
    diagnostics_ = collect_diagnostics(root(), text_);
}

Node Program::root() const {
    if (!tree_) return {};
    return {ts_tree_root_node(tree_.get()), grammar_};
}

std::unique_ptr<Program> parse(std::string_view text, ParseMode mode) {
    const Grammar& grammar = grammar_for(mode.jsx);
    // The parser takes the length as 32 bits, so the size is checked before the cast below could
    // cut it off.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return std::make_unique<Program>(text, mode, nullptr, &grammar);
    }
    ParserHolder& holder = thread_parser();
    // Set on every call: this thread's parser may last have read the other grammar.
    ts_parser_set_language(holder.parser, grammar.language);
    TSTree* tree = nullptr;
    try {
        tree = ts_parser_parse_string(holder.parser, nullptr, text.data(), static_cast<std::uint32_t>(text.size()));
    } catch (const std::bad_alloc&) {
        holder.replace();
        // Passed on after the parser is replaced, so that the caller learns of the failure and the
        // next parse on this thread starts afresh.
        throw;
    }
    return std::make_unique<Program>(text, mode, tree, &grammar);
}

}  // namespace corv::analyzer::js
