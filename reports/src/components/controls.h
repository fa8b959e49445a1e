// Small pieces several sections share: copy buttons and text-holding
// elements.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/src/html/element.h"

namespace corv::reports::components {

// `button.copy-btn` with `data-copy` = text, an optional title, "Copy".
html::Element copy_button(std::string text, std::optional<std::string> title = std::nullopt);

// `<name class="class_name">text</name>` (no class when empty).
html::Element text_element(std::string name, std::string class_name, std::string text);

// A table cell (class optional, none when empty) holding `<code>text</code>`.
html::Element code_cell(std::string text, std::string class_name = "");

// The texts joined with `separator`.
std::string joined(const std::vector<std::string>& texts, std::string_view separator);

}  // namespace corv::reports::components
