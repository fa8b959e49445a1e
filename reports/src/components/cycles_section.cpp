#include "reports/src/components/cycles_section.h"

#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/content_frame.h"

namespace corv::reports::components {

namespace {

struct CycleGroup {
    const char* kind;  // "strict" or "lazy"
    Icon group_icon;
    const char* fill;
    html::Fixed title;
    const char* badge_class;
    html::Fixed description;
};

constexpr CycleGroup strict_group{
    "strict", Icon::siren, "#c0392b", "<h4>Strict Cycles</h4>", "count-badge count-badge-critical",
    "<p class=\"cycles-section-desc\">Critical: These cycles break immediately and should be resolved.</p>"};
constexpr CycleGroup lazy_group{
    "lazy", Icon::warning_circle, "#e67e22", "<h4>Lazy Cycles</h4>", "count-badge count-badge-warning",
    "<p class=\"cycles-section-desc\">Warning: Cycles exist only via lazy/dynamic imports. May still cause "
    "issues.</p>"};

html::Element render_cycle_item(const Cycle& cycle, std::size_t position, const CycleGroup& group) {
    std::string chain;
    for (const std::string& path : cycle) {
        if (!chain.empty()) chain += " \u2192 ";
        chain += path;
    }
    html::Element item = html::element("div", std::string("cycle-item cycle-item-") + group.kind);
    item.add(text_element("span", "cycle-number", "#" + std::to_string(position + 1)))
        .add(text_element("code", "cycle-path", std::move(chain)));
    return item;
}

html::Element cycle_group(const std::vector<Cycle>& cycles, const CycleGroup& group) {
    html::Element header = html::element("div", "cycles-section-header");
    header.add(icon(group.group_icon, {.fill = group.fill}))
        .fixed(group.title)
        .add(text_element("span", group.badge_class, std::to_string(cycles.size())));
    html::Element list = html::element("div", "cycles-list");
    for (std::size_t i = 0; i < cycles.size(); ++i) list.add(render_cycle_item(cycles[i], i, group));
    html::Element made = html::element("div", std::string("cycles-section cycles-section-") + group.kind);
    made.add(std::move(header)).fixed(group.description).add(std::move(list));
    return made;
}

}  // namespace

html::Element render_cycles_section(const std::vector<Cycle>& strict, const std::vector<Cycle>& lazy) {
    const std::size_t total = strict.size() + lazy.size();
    html::Element heading = html::element("h3");
    html::Element panel = html::element("div", "panel");
    if (total == 0) {
        heading.add(icon(Icon::warning_circle, {.fill = "#27ae60"}))
            .text("Circular Imports")
            .fixed("<span class=\"count-badge count-badge-success\">0</span>");
        panel.add(std::move(heading))
            .fixed("<div class=\"cycles-empty\"><p class=\"muted\">No circular imports detected</p></div>");
    } else {
        heading.add(icon(Icon::warning_circle, {.fill = "#e67e22"}))
            .text("Circular Imports")
            .add(text_element("span", "count-badge count-badge-warning", std::to_string(total)));
        panel.add(std::move(heading));
        if (!strict.empty()) panel.add(cycle_group(strict, strict_group));
        if (!lazy.empty()) panel.add(cycle_group(lazy, lazy_group));
    }
    return content_frame(std::move(panel));
}

}  // namespace corv::reports::components
