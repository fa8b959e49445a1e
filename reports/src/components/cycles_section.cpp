/*
 * Renders the circular imports as one panel: a heading with the total, then a group for each class
 * of strict cycle that occurs, then the lazy ones. class_of sorts every strict cycle into one of
 * the three classes, and the table of strict groups supplies the title, colours and wording for
 * each. The classes are matched to the strict cycles by index, so both vectors must be in the same
 * order.
 */
#include "reports/src/components/cycles_section.h"

#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/content_frame.h"

namespace corv::reports::components {

namespace {

// The fixed look and wording of a group. `kind` completes the class names "cycle-item-" and
// "cycles-section-", so a new value needs matching style rules.
struct CycleGroup {
    const char* kind;  // "strict" or "lazy"
    Icon group_icon;
    const char* fill;
    html::Fixed title;
    const char* badge_class;
    html::Fixed description;
};

// The strict groups in class order; the first is the only one said to break.
struct StrictGroup {
    // Compared with the result of class_of, so the keys in the table must be exactly the strings
    // it can return; a cycle whose key matched no entry would be counted in the total but not
    // listed.
    std::string_view class_key;
    CycleGroup view;
};
constexpr StrictGroup strict_groups[] = {
    {"breaking",
     {"strict", Icon::siren, "#c0392b", "<h4>Bidirectional Cycles</h4>", "count-badge count-badge-critical",
      "<p class=\"cycles-section-desc\">Critical: These cycles break immediately and should be resolved.</p>"}},
    {"structural",
     {"structural", Icon::warning_circle, "#e67e22", "<h4>Structural Cycles</h4>", "count-badge count-badge-warning",
      "<p class=\"cycles-section-desc\">Low risk: Reference pattern; review for tight coupling.</p>"}},
    {"diamond_dependency",
     {"diamond", Icon::warning_circle, "#27ae60", "<h4>Diamond Dependencies</h4>", "count-badge count-badge-success",
      "<p class=\"cycles-section-desc\">No risk: Shared module, not a cycle.</p>"}},
};
// Kept apart from the strict table because lazy cycles arrive in a list of their own and have no
// class key.
constexpr CycleGroup lazy_group{
    "lazy", Icon::warning_circle, "#e67e22", "<h4>Lazy Cycles</h4>", "count-badge count-badge-warning",
    "<p class=\"cycles-section-desc\">Warning: Cycles exist only via lazy/dynamic imports. May still cause "
    "issues.</p>"};

// Falls back to "structural" for a missing or unknown class, so no strict cycle is lost: with two
// cycles and classes {"breaking"}, the second is structural. The view returned may point into
// `classes`, which must outlive it.
std::string_view class_of(const std::vector<std::string>& classes, std::size_t cycle) {
    if (cycle >= classes.size()) return "structural";
    const std::string& key = classes[cycle];
    return key == "breaking" || key == "diamond_dependency" ? std::string_view(key) : "structural";
}

// `position` counts from zero within the group, so the numbers start again at #1 in each group.
// The paths are joined as given: "a" and "b" show as "a → b", without a return to the first unless
// the cycle itself repeats it.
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

// Expects a non-empty list; the caller checks, since an empty one would still give a header with
// the badge 0.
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

html::Element render_cycles_section(const std::vector<Cycle>& strict, const std::vector<std::string>& classes,
                                    const std::vector<Cycle>& lazy) {
    // The total covers every class, diamonds included: 1 breaking, 2 diamond and 1 lazy cycle show
    // as 4.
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
        // Goes through the strict cycles once per group, which keeps their input order inside each
        // group while the groups follow the table's order.
        for (const StrictGroup& group : strict_groups) {
            std::vector<Cycle> members;
            for (std::size_t i = 0; i < strict.size(); ++i) {
                if (class_of(classes, i) == group.class_key) members.push_back(strict[i]);
            }
            if (!members.empty()) panel.add(cycle_group(members, group.view));
        }
        if (!lazy.empty()) panel.add(cycle_group(lazy, lazy_group));
    }
    return content_frame(std::move(panel));
}

}  // namespace corv::reports::components
