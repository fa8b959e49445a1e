// The seventeen tabs of every section view, in order: navigation id (also
// the panel's `data-tab-name`), sidebar label, icon and when the sidebar
// shows the tab's button.
#pragma once

#include <array>
#include <string_view>

#include "reports/src/components/icons.h"

namespace corv::reports::components {

enum class TabShown { always, with_dist, with_tauri_commands };

struct NavigationTab {
    std::string_view id;
    std::string_view label;
    Icon icon;
    TabShown shown;
};

const std::array<NavigationTab, 17>& navigation_tabs();

}  // namespace corv::reports::components
