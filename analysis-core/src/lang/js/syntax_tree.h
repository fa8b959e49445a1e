// The JavaScript/TypeScript parser facility: parses a text with the tree-sitter
// TypeScript (or TSX) grammar and offers a typed view of the tree. Callers
// see NodeKind and Field values, never the grammar's strings.
//
// Threads: each thread parses with its own parser; a Program may be read from
// any thread but belongs to one owner.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <tree_sitter/api.h>

#include "lang/js/node_kind.h"
#include "lang/js/parse_mode.h"

namespace corv::analyzer::js {

struct Grammar;

// A node of a parsed tree. Cheap to copy; valid while its Program lives.
class Node {
public:
    Node() = default;
    Node(TSNode raw, const Grammar* grammar) : raw_(raw), grammar_(grammar) {}

    bool is_null() const { return ts_node_is_null(raw_); }
    explicit operator bool() const { return !is_null(); }
    NodeKind kind() const;
    bool is(NodeKind k) const { return !is_null() && kind() == k; }
    bool is_named() const { return ts_node_is_named(raw_); }
    bool is_missing() const { return ts_node_is_missing(raw_); }
    // Whether the grammar built this node under another rule's name: an import
    // type (`x: import('./m').T`) comes out as an aliased call expression.
    bool is_alias() const { return ts_node_grammar_symbol(raw_) != ts_node_symbol(raw_); }

    std::uint32_t start() const { return ts_node_start_byte(raw_); }
    std::uint32_t end() const { return ts_node_end_byte(raw_); }
    std::string_view text(std::string_view source) const;

    Node field(Field f) const;
    Node parent() const { return {ts_node_parent(raw_), grammar_}; }
    // First named child, or null.
    Node first_named_child() const;
    // Whether a direct child (named or anonymous) has this kind.
    bool has_child(NodeKind k) const;
    // First direct child of this kind, or null.
    Node child_of_kind(NodeKind k) const;

    // Direct children in order; named ones only, or all.
    class NamedChildren named_children() const;
    std::vector<Node> children() const;
    // Direct children with the field each is attached to (Field::count: none).
    std::vector<struct FieldedChild> children_with_fields() const;

    TSNode raw() const { return raw_; }

private:
    TSNode raw_{};
    const Grammar* grammar_ = nullptr;
};

struct FieldedChild {
    Node node;
    Field field = Field::count;
};

// A node's named children, walked with a tree cursor of this thread's own
// (one per nesting depth, kept for the next walk): a walk allocates nothing,
// and walks may nest. Read it in a range-for, or turn it into a list where
// the children are indexed or kept.
class NamedChildren {
public:
    NamedChildren(TSNode parent, const Grammar* grammar);
    ~NamedChildren();
    NamedChildren(const NamedChildren&) = delete;
    NamedChildren& operator=(const NamedChildren&) = delete;

    class Iterator {
    public:
        Node operator*() const { return {ts_tree_cursor_current_node(walk_->cursor_), walk_->grammar_}; }
        Iterator& operator++() {
            walk_->advance(ts_tree_cursor_goto_next_sibling(walk_->cursor_));
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return !walk_->valid_; }

    private:
        friend class NamedChildren;
        explicit Iterator(NamedChildren* walk) : walk_(walk) {}
        NamedChildren* walk_;
    };

    // Starts the walk (once).
    Iterator begin();
    std::default_sentinel_t end() const { return {}; }
    operator std::vector<Node>();

private:
    // Moves on from `moved` (whether the cursor reached a sibling) to the next named one.
    void advance(bool moved);

    TSNode parent_;
    const Grammar* grammar_;
    TSTreeCursor* cursor_;
    bool valid_ = false;
};

// Frames put on a walk's stack in the order they are to be handled: those
// pushed while it lives are turned around when it ends, so that the stack pops
// them in the order they were pushed, with no list of children built first.
// Guards on one stack do not nest.
template <class Frames>
class PopOrder {
public:
    explicit PopOrder(Frames& frames) : frames_(frames), first_(frames.size()) {}
    ~PopOrder() { std::reverse(frames_.begin() + static_cast<std::ptrdiff_t>(first_), frames_.end()); }
    PopOrder(const PopOrder&) = delete;
    PopOrder& operator=(const PopOrder&) = delete;

private:
    Frames& frames_;
    std::size_t first_;
};

// A labelled span of a diagnostic: byte offsets into the parsed text.
struct DiagnosticLabel {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

struct Diagnostic {
    std::string message;
    std::vector<DiagnosticLabel> labels;
};

// One parsed text. Owns the tree; the text it was parsed from must outlive it.
class Program {
public:
    Program(std::string_view text, ParseMode mode, TSTree* tree, const Grammar* grammar);

    std::string_view text() const { return text_; }
    ParseMode mode() const { return mode_; }
    Node root() const;
    // The top-level statements in source order (comments left out).
    const std::vector<Node>& statements() const { return statements_; }
    // One diagnostic per syntax error (an ERROR node or a MISSING token), in
    // source order.
    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }

private:
    struct TreeDeleter {
        void operator()(TSTree* tree) const { ts_tree_delete(tree); }
    };
    std::string_view text_;
    ParseMode mode_;
    std::unique_ptr<TSTree, TreeDeleter> tree_;
    const Grammar* grammar_;
    std::vector<Node> statements_;
    std::vector<Diagnostic> diagnostics_;
};

// Parses `text` (which must outlive the result). Never fails: a text the
// grammar cannot read yields a partial tree and diagnostics; a text longer
// than the parser can address (4 GiB) yields an empty program and one
// diagnostic. The grammar reads modules and scripts alike: the mode's module
// kind is kept for the callers that care, only `jsx` changes the parse.
// When memory runs out, std::bad_alloc is thrown, as from any allocation.
std::unique_ptr<Program> parse(std::string_view text, ParseMode mode);

}  // namespace corv::analyzer::js
