// The open-in-editor link of a file location: through the report file
// server when its base is known, else the plain "file:line" text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "reports/src/html/element.h"

namespace corv::reports::components {

// `a href="{base}/open?f={percent-encoded path}&l={line}"` with the text
// "path:line" (and `class_name` when not empty), or that text alone.
html::Node render_location_link(const std::optional<std::string>& open_base, const std::string& file,
                                std::uint64_t line, const std::string& class_name = "file-link");

}  // namespace corv::reports::components
