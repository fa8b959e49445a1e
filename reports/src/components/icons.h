// The report's inline icons: one path each in a 256-unit view box.
#pragma once

#include <string>

#include "reports/src/html/element.h"

namespace corv::reports::components {

enum class Icon {
    grid, book, briefcase, clipboard, copy, lightning, package, stairs, people, cycle, ghost, tree, flask, share,
    sun, moon, warning_circle, siren, terminal, lightbulb, arrows_out, arrows_in, caret_right, folder_open,
    file_code, file, check_circle, plug,
};

struct IconOptions {
    int size = 20;
    std::string fill = "currentColor";
    std::string class_name{};  // none when empty
};

// An svg (SVG namespace, width, height, fill, viewBox "0 0 256 256") holding
// the icon's path.
html::Element icon(Icon which, const IconOptions& options = {});

}  // namespace corv::reports::components
