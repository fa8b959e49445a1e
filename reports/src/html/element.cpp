/*
 * Builds element trees through setters that return the element itself, so calls chain, and turns
 * trees into HTML by handing them to a Writer, which does the escaping. Measuring a tree and
 * joining its text are recursive walks over overload pairs: the Node overload picks the
 * alternative held, and the Element overload loops over the children and calls it again.
 */
#include "reports/src/html/element.h"

#include "reports/src/html/markup_writer.h"

namespace corv::reports::html {

Element& Element::attr(std::string attribute_name, std::string value) {
    attributes.emplace_back(std::move(attribute_name), std::move(value));
    return *this;
}

Element& Element::add(Node child) {
    children.push_back(std::move(child));
    return *this;
}

Element& Element::text(std::string content) { return add(std::move(content)); }

Element& Element::fixed(Fixed fragment) { return add(fragment); }

// The first match wins, since attr appends without looking for an earlier entry of that name. The
// pointer leads into the vector, so a later attr call on this element can leave it dangling.
const std::string* Element::attribute(std::string_view attribute_name) const {
    for (const auto& [key, value] : attributes) {
        if (key == attribute_name) return &value;
    }
    return nullptr;
}

Element element(std::string name) { return Element{std::move(name), {}, {}}; }

Element element(std::string name, std::string class_name) {
    Element made = element(std::move(name));
    made.attr("class", std::move(class_name));
    return made;
}

RawContent program_text(std::string_view text) { return RawContent{std::string(text)}; }

void write_html(std::string& out, const Node& node) { Writer(out).node(node); }

void write_html(std::string& out, const Element& element) { Writer(out).element(element); }

std::string to_html(const Element& element) {
    std::string out;
    const std::size_t hint = size_hint(element);
    out.reserve(hint + hint / 64);  // room for escapes, and for a doctype put in front
    Writer(out).element(element);
    return out;
}

void write_html_pieces(const Element& element, const Pieces& pieces) {
    std::string around;
    Writer(around, pieces).element(element);
    // The writer has emptied `around` at each large fragment it handed over; this sends what came
    // after the last one, or the whole text if there was none.
    pieces(around);
}

std::size_t size_hint(const Node& node) {
    if (const auto* text = std::get_if<std::string>(&node)) return text->size();
    if (const auto* fixed = std::get_if<Fixed>(&node)) return fixed->markup.size();
    if (const auto* raw = std::get_if<RawContent>(&node)) return raw->text.size();
    if (const auto* ready = std::get_if<Markup>(&node)) return ready->text().size();
    return size_hint(std::get<Element>(node));
}

std::size_t size_hint(const Element& element) {
    // A p element with class "a" and text "hi" counts 7 + 10 + 2 = 19 bytes. Void elements are
    // counted with an end tag they never get.
    std::size_t bytes = 2 * element.name.size() + 5;  // <name></name>
    for (const auto& [key, value] : element.attributes) bytes += key.size() + value.size() + 4;  // ' key="value"'
    for (const Node& child : element.children) bytes += size_hint(child);
    return bytes;
}

std::string text_content(const Node& node) {
    if (const auto* text = std::get_if<std::string>(&node)) return *text;
    if (const auto* fixed = std::get_if<Fixed>(&node)) return std::string(fixed->markup);
    if (const auto* raw = std::get_if<RawContent>(&node)) return raw->text;
    if (const auto* ready = std::get_if<Markup>(&node)) return ready->text();
    return text_content(std::get<Element>(node));
}

std::string text_content(const Element& element) {
    std::string joined;
    for (const Node& child : element.children) joined += text_content(child);
    return joined;
}

}  // namespace corv::reports::html
