// Small pieces several sections share: copy buttons and text-holding
// elements.
#pragma once

#include <optional>
#include <string>

#include "reports/src/html/element.h"

namespace corv::reports::components {

// `button.copy-btn` with `data-copy` = text, an optional title, "Copy".
html::Element copy_button(std::string text, std::optional<std::string> title = std::nullopt);

// `<name class="class_name">text</name>` (no class when empty).
html::Element text_element(std::string name, std::string class_name, std::string text);

}  // namespace corv::reports::components
