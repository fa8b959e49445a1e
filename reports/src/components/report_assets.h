// The page's own style sheet and scripts (components/assets/), built into
// the program so that the report needs no other file than the viewer
// libraries beside it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace corv::reports {

struct ReportAsset {
    std::string_view file_name;
    std::string_view text;
};

// Positions in `report_assets()`, which keeps the order of reports/CMakeLists.txt.
inline constexpr std::size_t style_sheet_asset = 0;
inline constexpr std::size_t page_script_asset = 1;
inline constexpr std::size_t graph_viewer_asset = 2;
inline constexpr std::size_t finding_graphs_asset = 3;  // the Twin DNA and crowds graphs

const std::array<ReportAsset, 4>& report_assets();

}  // namespace corv::reports
