/*
 * Supplies the fixed table that describes the report's tabs, one entry per tab with its id, label,
 * icon and display condition. The table is a function-local constant, so the returned reference
 * stays valid for the whole run and callers share one copy.
 */
#include "reports/src/components/navigation.h"

namespace corv::reports::components {

const std::array<NavigationTab, 17>& navigation_tabs() {
    // The size is part of the type, here and in the header. An extra entry fails to compile, but a
    // removed one leaves a blank tab at the end unless both sizes are lowered too.
    static constexpr std::array<NavigationTab, 17> tabs{{
        {"overview", "Overview", Icon::grid, TabShown::always},
        {"atlas", "Atlas", Icon::book, TabShown::always},
        {"tools", "Tools", Icon::briefcase, TabShown::always},
        {"audit", "Audit", Icon::clipboard, TabShown::always},
        {"dups", "Duplicates", Icon::copy, TabShown::always},
        {"dynamic", "Dynamic imports", Icon::lightning, TabShown::always},
        {"dist", "Bundles", Icon::package, TabShown::with_dist},
        {"commands", "Tauri coverage", Icon::stairs, TabShown::with_tauri_commands},
        {"pipelines", "Pipelines", Icon::stairs, TabShown::with_tauri_commands},
        {"crowds", "Crowds", Icon::people, TabShown::always},
        {"cycles", "Cycles", Icon::cycle, TabShown::always},
        {"dead", "Dead Code", Icon::ghost, TabShown::always},
        {"twins", "Twins", Icon::copy, TabShown::always},
        {"refactor", "Refactor", Icon::tree, TabShown::always},
        {"coverage", "Coverage", Icon::flask, TabShown::always},
        {"graph", "Graph", Icon::share, TabShown::always},
        {"tree", "Tree", Icon::tree, TabShown::always},
    }};
    return tabs;
}

}  // namespace corv::reports::components
