// The frame every tab panel sits in: the sheet pads and scrolls it.
#pragma once

#include "reports/src/html/element.h"

namespace corv::reports::components {

inline html::Element content_frame() { return html::element("div", "content-container"); }

inline html::Element content_frame(html::Element panel) {
    html::Element frame = content_frame();
    frame.add(std::move(panel));
    return frame;
}

}  // namespace corv::reports::components
