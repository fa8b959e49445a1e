/*
 * Builds the small elements and joined strings that the sections put into their tables and
 * headings. The element makers take their strings by value and move them into the tree, and
 * code_cell nests a text_element inside its cell.
 */
#include "reports/src/components/controls.h"

namespace corv::reports::components {

html::Element copy_button(std::string text, std::optional<std::string> title) {
    html::Element button = html::element("button", "copy-btn");
    button.attr("data-copy", std::move(text));
    if (title) button.attr("title", std::move(*title));
    button.text("Copy");
    return button;
}

html::Element text_element(std::string name, std::string class_name, std::string text) {
    html::Element made = class_name.empty() ? html::element(std::move(name))
                                            : html::element(std::move(name), std::move(class_name));
    made.text(std::move(text));
    return made;
}

html::Element code_cell(std::string text, std::string class_name) {
    html::Element cell = class_name.empty() ? html::element("td") : html::element("td", std::move(class_name));
    cell.add(text_element("code", "", std::move(text)));
    return cell;
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string out;
    for (const std::string& text : texts) {
        // Looks at the output so far, not the position: with ", " the texts "", "a" give "a",
        // while "a", "", "b" give "a, , b".
        if (!out.empty()) out += separator;
        out += text;
    }
    return out;
}

}  // namespace corv::reports::components
