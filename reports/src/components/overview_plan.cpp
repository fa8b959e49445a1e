/*
 * Turns prioritised tasks and handler findings into two Overview panels. render_action_plan shows
 * the tasks it is given as they stand, or gives nothing when there are none. render_ai_summary
 * counts the findings of a section, picks one badge from the counts, lists them in a table, and
 * then shows the quick wins chosen by collect_quick_wins. That selection is driven by the
 * gap_lists table, whose order sets both the priority and the meaning of the caps.
 */
#include "reports/src/components/overview_plan.h"

#include <algorithm>
#include <array>

#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"

namespace corv::reports::components {

namespace {

// One source of quick wins. The pointer to member names which list of a section to read, so the
// table can be a compile-time constant and be applied to whichever section is passed in.
struct GapList {
    const std::vector<CommandGap> ReportSection::*gaps;
    std::size_t cap;  // total entries allowed once this list is done
    const char* action;
    const char* impact;
};

// Order matters: the entries are read top to bottom and the caps are running totals, so they must
// not decrease. A later list with a lower cap than the total already reached would add nothing.
constexpr std::array gap_lists{
    GapList{&ReportSection::missing_handlers, 10, "Add missing handler", "Fixes runtime error"},
    GapList{&ReportSection::unregistered_handlers, 15, "Register in generate_handler![]", "Handler not exposed"},
    GapList{&ReportSection::unused_handlers, 20, "Remove unused handler", "Dead code cleanup"},
};

// Only the first location is shown, as path:line; a gap seen in several places gives no hint of
// the others. A gap without locations yields "unknown" and still counts as a quick win.
std::string first_location(const CommandGap& gap) {
    if (gap.locations.empty()) return "unknown";
    return gap.locations.front().first + ":" + std::to_string(gap.locations.front().second);
}

// Values other than "high" and "medium" fall back to the low style, while action_item still prints
// the original risk text beside it.
std::string risk_class(const std::string& risk) {
    if (risk == "high") return "risk-high";
    if (risk == "medium") return "risk-medium";
    return "risk-low";
}

html::Element labelled_row(std::string class_name, html::Fixed label, html::Element value) {
    html::Element row = html::element("div", std::move(class_name));
    row.fixed(label).add(std::move(value));
    return row;
}

// Lays out one task in reading order: head line, why, fix, verify, location. The verify command
// goes in twice, once to be read and once as the text of the copy button.
html::Element action_item(const PriorityTask& task) {
    html::Element head = html::element("div", "action-head");
    head.add(text_element("span", "action-priority", "#" + std::to_string(task.priority)))
        .add(text_element("code", "action-target", task.target))
        .add(text_element("span", "action-kind", task.kind))
        .add(text_element("span", "action-risk " + risk_class(task.risk), task.risk));

    html::Element verify = html::element("div", "action-verify");
    verify.fixed("<span class=\"action-label\">Verify</span>")
        .add(text_element("code", "", task.verify_cmd))
        .add(copy_button(task.verify_cmd));

    html::Element item = html::element("li", "action-item");
    item.add(std::move(head))
        .add(text_element("div", "action-why", task.why))
        .add(labelled_row("action-fix", "<span class=\"action-label\">Fix</span>", text_element("span", "", task.fix_hint)))
        .add(std::move(verify))
        .add(labelled_row("action-location", "<span class=\"action-label\">Location</span>",
                          text_element("span", "", task.location)));
    return item;
}

struct HealthBadge {
    std::string class_name;
    std::string text;
};

// The gravest kind of finding decides the badge, and its count covers that kind alone. With 2
// missing and 5 unregistered handlers it says "2 CRITICAL issues"; the 5 show up only in the
// table. Unused handlers and duplicates are looked at when both graver counts are zero: 3 unused
// and 4 duplicates give "7 items to review" in the debt style.
HealthBadge health_badge(std::size_t missing, std::size_t unregistered, std::size_t unused, std::size_t dups) {
    if (missing > 0) return {"health-critical", std::to_string(missing) + " CRITICAL issues"};
    if (unregistered > 0) return {"health-warning", std::to_string(unregistered) + " warnings"};
    std::string class_name = dups > 0 || unused > 0 ? "health-debt" : "health-good";
    std::string text = unused == 0 ? "Healthy" : std::to_string(dups + unused) + " items to review";
    return {std::move(class_name), std::move(text)};
}

// A null row_class means that the row gets no class attribute at all, rather than an empty one.
html::Element summary_row(html::Fixed label, std::uint64_t value, const char* row_class) {
    html::Element row = html::element("tr");
    if (row_class != nullptr) row.attr("class", row_class);
    html::Element cell = html::element("td");
    cell.add(text_element("strong", "", std::to_string(value)));
    row.fixed(label).add(std::move(cell));
    return row;
}

}  // namespace

// Room left by a short list passes on to the next. With 12 missing, 3 unregistered and 9 unused
// handlers it takes 10, then 3 (total 13), then 7, and stops at 20. With no missing handlers, up
// to 15 unregistered ones fit.
std::vector<QuickWin> collect_quick_wins(const ReportSection& section) {
    std::vector<QuickWin> wins;
    for (const GapList& list : gap_lists) {
        for (const CommandGap& gap : section.*list.gaps) {
            // This leaves only the inner loop. The next list has a higher cap and may still add
            // entries.
            if (wins.size() >= list.cap) break;
            // The position is worked out before the entry is inserted, so the first win gets 1.
            wins.push_back({list.action, gap.name, first_location(gap), list.impact,
                            static_cast<unsigned>(wins.size() + 1)});
        }
    }
    return wins;
}

std::optional<html::Element> render_action_plan(const std::vector<PriorityTask>& tasks) {
    if (tasks.empty()) return std::nullopt;
    html::Element heading = html::element("h3");
    heading.add(icon(Icon::clipboard, {.class_name = "icon-sm"})).text("Action Plan");
    html::Element list = html::element("ol", "action-list");
    for (const PriorityTask& task : tasks) list.add(action_item(task));
    html::Element panel = html::element("div", "panel action-plan-panel");
    panel.add(std::move(heading))
        .fixed("<p class=\"muted\">First-shot tasks with why, fix, and verify commands.</p>")
        .add(std::move(list));
    return panel;
}

html::Element render_ai_summary(const ReportSection& section) {
    const std::size_t missing = section.missing_handlers.size();
    const std::size_t unregistered = section.unregistered_handlers.size();
    const std::size_t unused = section.unused_handlers.size();
    const std::size_t dups = section.ranked_dups.size();
    HealthBadge badge = health_badge(missing, unregistered, unused, dups);

    html::Element body = html::element("tbody");
    body.add(summary_row("<td>Files analyzed</td>", section.files_analyzed, nullptr))
        .add(summary_row("<td>Missing handlers</td>", missing, missing > 0 ? "row-critical" : nullptr))
        .add(summary_row("<td>Unregistered handlers</td>", unregistered, unregistered > 0 ? "row-warning" : nullptr))
        .add(summary_row("<td>Unused handlers</td>", unused, nullptr))
        .add(summary_row("<td>Duplicate exports</td>", dups, nullptr));
    html::Element table = html::element("table", "summary-table");
    table.add(std::move(body));

    html::Element panel = html::element("div", "ai-summary-panel");
    panel.fixed("<h3>AI Summary</h3>")
        .add(text_element("div", "health-badge " + badge.class_name, badge.text))
        .add(std::move(table));

    const std::vector<QuickWin> wins = collect_quick_wins(section);
    // The panel with badge and table is complete by now; with no handler gaps it ends in a short
    // note instead of a list. Duplicates give no quick wins, so the note can appear beside a
    // nonzero duplicate count.
    if (wins.empty()) {
        panel.add(text_element("p", "no-issues", "No immediate action items."));
        return panel;
    }
    html::Element list = html::element("ul");
    for (const QuickWin& win : wins) {
        // Position 1 gets priority-1 and 2 gets priority-2; everything from the third on shares
        // priority-3, so the stylesheet needs just three classes.
        html::Element item = html::element("li", "priority-" + std::to_string(std::min(win.position, 3U)));
        item.add(text_element("span", "action", win.action))
            .add(text_element("code", "", win.command))
            .add(text_element("span", "location", win.location))
            .add(text_element("span", "impact", win.impact));
        list.add(std::move(item));
    }
    html::Element quick_wins = html::element("div", "quick-wins");
    quick_wins.fixed("<h4>Quick Wins</h4>").add(std::move(list));
    panel.add(std::move(quick_wins));
    return panel;
}

}  // namespace corv::reports::components
