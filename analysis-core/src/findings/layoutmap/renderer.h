// The layout map as the command prints it: the text report (z-index layers
// highest first, then sticky/fixed elements, grid and flex containers and a
// summary line) and the JSON array in discovery order. Pure: no output here.
#pragma once

#include <string>
#include <vector>

#include "findings/layoutmap/layout_item.h"

namespace corv::findings::layoutmap {

// The findings ordered by z-index value, highest first and stably (equal
// values keep their list order); other kinds count as 0.
std::vector<const LayoutItem*> sort_layout_by_zindex(const std::vector<LayoutItem>& items);

// The text report; the options choose which sections can appear. Control
// bytes of selectors and paths are shown escaped ("\x1b").
std::string render_layout_text(const std::vector<LayoutItem>& items, const LayoutmapOptions& options);

// A pretty JSON array (two-space indentation) and a line feed; "[]" when empty.
std::string render_layout_json(const std::vector<LayoutItem>& items);

}  // namespace corv::findings::layoutmap
