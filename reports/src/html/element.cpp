#include "reports/src/html/element.h"

namespace corv::reports::html {

namespace {

// Elements that have no end tag.
bool is_void(std::string_view name) {
    return name == "meta" || name == "img" || name == "br" || name == "input" || name == "link";
}

// Appends the runs between special bytes whole: pages reach tens of megabytes.
void escape(std::string& out, std::string_view text, bool in_attribute) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view replacement;
        switch (text[i]) {
            case '&': replacement = "&amp;"; break;
            case '<': replacement = "&lt;"; break;
            case '>': replacement = "&gt;"; break;
            case '"':
                if (!in_attribute) continue;
                replacement = "&quot;";
                break;
            default: continue;
        }
        out.append(text, run, i - run);
        out += replacement;
        run = i + 1;
    }
    out.append(text, run);
}

}  // namespace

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

void write_html(std::string& out, const Node& node) {
    if (const auto* text = std::get_if<std::string>(&node)) {
        escape(out, *text, false);
    } else if (const auto* fixed = std::get_if<Fixed>(&node)) {
        out += fixed->markup;
    } else if (const auto* raw = std::get_if<RawContent>(&node)) {
        out += raw->text;
    } else {
        write_html(out, std::get<Element>(node));
    }
}

void write_html(std::string& out, const Element& element) {
    out += '<';
    out += element.name;
    for (const auto& [key, value] : element.attributes) {
        out += ' ';
        out += key;
        out += "=\"";
        escape(out, value, true);
        out += '"';
    }
    out += '>';
    if (is_void(element.name)) return;
    for (const Node& child : element.children) write_html(out, child);
    out += "</";
    out += element.name;
    out += '>';
}

std::string to_html(const Element& element) {
    std::string out;
    write_html(out, element);
    return out;
}

std::string text_content(const Node& node) {
    if (const auto* text = std::get_if<std::string>(&node)) return *text;
    if (const auto* fixed = std::get_if<Fixed>(&node)) return std::string(fixed->markup);
    if (const auto* raw = std::get_if<RawContent>(&node)) return raw->text;
    return text_content(std::get<Element>(node));
}

std::string text_content(const Element& element) {
    std::string joined;
    for (const Node& child : element.children) joined += text_content(child);
    return joined;
}

}  // namespace corv::reports::html
