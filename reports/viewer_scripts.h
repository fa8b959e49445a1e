// The six graph-viewer scripts the HTML report loads, built into the program
// so that a report never needs the network.
#pragma once

#include <array>
#include <string_view>

namespace corv::reports {

struct ViewerScript {
    std::string_view file_name;
    std::string_view text;
};

// In the order the report writes them and hands their names to the page.
const std::array<ViewerScript, 6>& viewer_scripts();

}  // namespace corv::reports
