// A small HTML element tree for the report page. Texts and attribute values
// are escaped when the tree is written; a fixed fragment (markup written as
// it stands) can only be made from a string literal, script or style
// contents only from the program's own texts or from JSON made safe for a
// script (script_json.h), and ready markup only by the markup writer
// (markup_writer.h), so no repository text reaches the markup unescaped.
// Nothing here knows the report's layout.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace corv::reports::html {

// Markup written unchanged; consteval, so only a literal of the program.
struct Fixed {
    template <std::size_t N>
    consteval Fixed(const char (&literal)[N]) : markup(literal, N - 1) {}  // NOLINT: implicit by design
    std::string_view markup;
};

// Contents of a script or style element, written unchanged: a text built
// into the program, or JSON that `script_safe_json` produced.
struct RawContent {
    std::string text;
};

// Markup that the markup writer made, placed in a tree as it stands, with
// the digests of the inline scripts it holds (in document order).
class Markup {
public:
    const std::string& text() const { return text_; }
    const std::vector<std::string>& script_digests() const { return script_digests_; }

private:
    friend class Writer;
    std::string text_;
    std::vector<std::string> script_digests_;
};

struct Element;
using Node = std::variant<Element, std::string, Fixed, RawContent, Markup>;

struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Node> children;

    Element& attr(std::string name, std::string value);
    Element& add(Node child);
    Element& text(std::string text);
    Element& fixed(Fixed fragment);
    // The value of `name`, or nullptr.
    const std::string* attribute(std::string_view name) const;
};

// `<name>`; optionally with a class.
Element element(std::string name);
Element element(std::string name, std::string class_name);

// The program's own text (style sheet, page scripts) as element contents.
RawContent program_text(std::string_view text);

// Appends the node as HTML: text escapes `& < >`, attribute values also `"`.
void write_html(std::string& out, const Node& node);
void write_html(std::string& out, const Element& element);
std::string to_html(const Element& element);
// Receives the pieces of a text written in order.
using Pieces = std::function<void(std::string_view)>;
// The same text handed to `pieces` in order, large ready fragments as they
// stand (markup_writer.h), so that a page is never copied into one text.
void write_html_pieces(const Element& element, const Pieces& pieces);

// About the bytes of the node's HTML (escapes not counted), so that a large
// page's text is reserved at once.
std::size_t size_hint(const Node& node);
std::size_t size_hint(const Element& element);

// Every text under `node` joined, as a browser's textContent would give it
// (fixed fragments, raw contents and ready markup included as written).
std::string text_content(const Node& node);
std::string text_content(const Element& element);

// Every element under `root` (itself included), in document order, for
// which `matches` is true; ready markup is not searched.
template <class Predicate>
void collect(const Element& root, const Predicate& matches, std::vector<const Element*>& found) {
    if (matches(root)) found.push_back(&root);
    for (const Node& child : root.children) {
        if (const auto* element = std::get_if<Element>(&child)) collect(*element, matches, found);
    }
}

}  // namespace corv::reports::html
