/*
 * Builds the markup for an optional refactor plan: the summary and the layer bars come first, then
 * the cycles, the phases and the shims. Helpers return finished elements that are moved into their
 * parent, and the plan is read but not changed. Risk texts are put in lower case before they
 * choose an icon or a class, so the risk badges and the phase cards agree on both. Without a plan,
 * a single notice takes the place of the whole panel.
 */
#include "reports/src/components/refactor_section.h"

#include <algorithm>
#include <map>

#include "common/text/unicode.h"
#include "reports/src/components/controls.h"
#include "reports/src/components/content_frame.h"

namespace corv::reports::components {

namespace {

using LayerCounts = std::map<std::string, std::uint64_t>;

html::Element stat_item(std::uint64_t value, std::string label) {
    html::Element item = html::element("div", "stat-item");
    item.add(text_element("span", "stat-value", std::to_string(value)))
        .add(text_element("span", "stat-label", std::move(label)));
    return item;
}

// Badges follow the order in which the stats hold their risks, and a risk listed there with a
// count of zero still gets one.
html::Element summary(const RefactorStats& stats) {
    html::Element heading = html::element("h3");
    heading.add(icon(Icon::tree, {.class_name = "icon-sm"})).text(" Refactor Strategist");
    html::Element grid = html::element("div", "refactor-stats-grid");
    grid.add(stat_item(stats.total_files, "files analyzed"))
        .add(stat_item(stats.files_to_move, "to move"))
        .add(stat_item(stats.shims_needed, "shims needed"));
    html::Element badges = html::element("div", "risk-badges");
    for (const auto& [risk, count] : stats.by_risk) badges.add(render_risk_badge(risk, count));
    html::Element made = html::element("div", "panel refactor-summary");
    made.add(std::move(heading)).add(std::move(grid)).add(std::move(badges));
    return made;
}

// Bars are scaled to the largest count of their own column, not across the two columns. With a
// maximum of 40 before and 10 after, a count of 10 is drawn at 25% in the first column and at 100%
// in the second. Rows come out sorted by layer name, the order of the map.
html::Element layer_column(const char* title, const LayerCounts& counts, const char* fill_class) {
    // Found in a first pass because the first bar already needs it. It stays 0 for an empty map or
    // one with zero counts, a case bar_width handles.
    std::uint64_t column_max = 0;
    for (const auto& [layer, count] : counts) column_max = std::max(column_max, count);
    html::Element column = html::element("div", "distribution-column");
    column.add(text_element("h5", "", title));
    for (const auto& [layer, count] : counts) {
        html::Element track = html::element("div", "bar-track");
        track.add(html::element("div", fill_class).attr("style", "width:" + std::to_string(bar_width(count, column_max)) + "%"));
        html::Element bar = html::element("div", "layer-bar");
        bar.add(text_element("span", "layer-name", layer))
            .add(std::move(track))
            .add(text_element("span", "layer-count", std::to_string(count)));
        column.add(std::move(bar));
    }
    return column;
}

html::Element layer_distribution(const RefactorStats& stats) {
    html::Element grid = html::element("div", "distribution-grid");
    grid.add(layer_column("Before", stats.layer_before, "bar-fill before"))
        .add(layer_column("After", stats.layer_after, "bar-fill after"));
    html::Element made = html::element("div", "panel layer-distribution");
    made.fixed("<h4>Layer Distribution</h4>").add(std::move(grid));
    return made;
}

// The caller leaves this panel out when there are no groups, so the heading and the advice never
// stand above an empty list.
html::Element cyclic_warning(const std::vector<std::vector<std::string>>& groups) {
    html::Element heading = html::element("h4");
    heading.add(icon(Icon::warning_circle, {.class_name = "icon-sm"})).text(" Cyclic Dependencies");
    html::Element made = html::element("div", "panel cyclic-warning");
    made.add(std::move(heading)).fixed("<p class=\"muted\">Move these together or break the cycle first:</p>");
    for (std::size_t i = 0; i < groups.size(); ++i) {
        html::Element list = html::element("ul");
        for (const std::string& path : groups[i]) {
            html::Element item = html::element("li");
            item.add(text_element("code", "", path));
            list.add(std::move(item));
        }
        html::Element group = html::element("div", "cycle-group");
        // Numbers are positions counted from 1, so the first group is "Cycle 1"; they change if
        // the plan lists its groups in another order.
        group.add(text_element("strong", "", "Cycle " + std::to_string(i + 1))).add(std::move(list));
        made.add(std::move(group));
    }
    return made;
}

// Keeps what follows the last "/": "src/ui/menu.ts" gives "menu.ts", and a path without a slash is
// returned whole. Files of the same name in different directories therefore get the same label in
// the table.
std::string file_label(const std::string& source) {
    const std::size_t slash = source.rfind('/');
    return slash == std::string::npos ? source : source.substr(slash + 1);
}

html::Element phase_card(const RefactorPhase& phase) {
    // Lowered once and used for both the icon and the class of the card. risk_icon compares with
    // lower-case words, so "Medium" passed on unchanged would get the siren.
    const std::string key = text::to_lower(phase.risk);
    html::Element phase_icon = html::element("span", "phase-icon");
    phase_icon.add(icon(risk_icon(key), {.class_name = "icon-sm"}));
    html::Element header = html::element("div", "phase-header");
    header.attr("data-toggle", "phase")
        .fixed("<span class=\"phase-toggle\">\u25bc</span>")
        .add(std::move(phase_icon))
        .add(text_element("span", "phase-name", phase.name))
        .add(text_element("span", "phase-count", "(" + std::to_string(phase.moves.size()) + " files)"));

    html::Element body = html::element("tbody");
    // Moves keep the order of the plan. The cells must be added in the order of the column titles
    // in the table head below, as nothing else ties the two together.
    for (const RefactorMove& move : phase.moves) {
        html::Element file = html::element("td");
        file.add(text_element("code", "", file_label(move.source)));
        html::Element row = html::element("tr");
        row.add(std::move(file))
            .add(text_element("td", "", move.current_layer))
            .add(text_element("td", "", move.target_layer))
            .add(text_element("td", "", std::to_string(move.loc)))
            .add(text_element("td", "", std::to_string(move.direct_consumers)));
        body.add(std::move(row));
    }
    html::Element table = html::element("table", "moves-table");
    table.fixed("<thead><tr><th>File</th><th>From</th><th>To</th><th>LOC</th><th>Consumers</th></tr></thead>")
        .add(std::move(body));
    html::Element script = html::element("pre");
    script.add(text_element("code", "", phase.git_script));
    html::Element commands = html::element("div", "phase-commands");
    // The button is given the same string that is shown above it, so the text on the page and the
    // text to copy cannot drift apart.
    commands.fixed("<strong>Commands:</strong>").add(std::move(script)).add(copy_button(phase.git_script));
    html::Element content = html::element("div", "phase-content");
    content.add(std::move(table)).add(std::move(commands));

    html::Element card = html::element("div", "phase-card risk-" + key);
    card.add(std::move(header)).add(std::move(content));
    return card;
}

// Shows the old path, the number of importers and the code for each shim, with a button that is
// given that same code. Called just for a list that is not empty.
html::Element shimming(const std::vector<RefactorShim>& shims) {
    html::Element made = html::element("div", "panel shimming-strategy");
    made.fixed("<h4>Shimming Strategy</h4><p class=\"muted\">Create re-export shims for backward compatibility:</p>");
    for (const RefactorShim& shim : shims) {
        html::Element header = html::element("div", "shim-header");
        header.add(text_element("code", "", shim.old_path))
            .add(text_element("span", "muted", "(" + std::to_string(shim.importer_count) + " importers)"));
        html::Element code = html::element("pre", "shim-code");
        code.add(text_element("code", "", shim.code));
        html::Element item = html::element("div", "shim-item");
        item.add(std::move(header)).add(std::move(code)).add(copy_button(shim.code));
        made.add(std::move(item));
    }
    return made;
}

}  // namespace

// Dividing zero by zero would give NaN, and converting that to an integer is undefined, hence the
// early return. A count of 1 against a maximum of 3 gives 33, and 2 against 3 gives 66. The result
// stays within 100 as long as the count is not above the maximum, which layer_column ensures by
// taking both from the same map.
std::uint64_t bar_width(std::uint64_t count, std::uint64_t column_max) {
    if (column_max == 0) return 0;
    return static_cast<std::uint64_t>(static_cast<double>(count) / static_cast<double>(column_max) * 100.0);
}

// Expects the key in lower case. What is neither "medium" nor "low" gets the siren, so an unknown
// or empty risk is shown as the gravest, not as harmless.
Icon risk_icon(const std::string& risk_key) {
    if (risk_key == "medium") return Icon::warning_circle;
    if (risk_key == "low") return Icon::check_circle;
    return Icon::siren;
}

// The class uses the lower-case form and the text the upper-case one: "High" with a count of 3
// gives the class risk-high and the text "3 HIGH".
html::Element render_risk_badge(const std::string& risk, std::uint64_t count) {
    const std::string key = text::to_lower(risk);
    html::Element badge = html::element("span", "risk-badge risk-" + key);
    badge.add(icon(risk_icon(key), {.class_name = "icon-xs"}))
        .text(" " + std::to_string(count) + " " + text::to_upper(risk));
    return badge;
}

html::Element render_refactor_plan(const std::optional<RefactorPlanData>& refactor_plan) {
    if (!refactor_plan) {
        html::Element empty = html::element("div", "panel refactor-empty");
        // The angle brackets around the directory are written as entities because this string is
        // markup, not text.
        empty.fixed("<p class=\"muted\">This report holds no refactor plan. <code>corv plan --all</code> writes the "
                    "plan of the current directory to refactor-plan.md, refactor-plan.json and refactor-plan.sh; "
                    "<code>corv plan &lt;directory&gt;</code> prints the plan of one directory.</p>");
        return empty;
    }
    const RefactorPlanData& plan = *refactor_plan;
    html::Element made = html::element("div", "refactor-plan-panel");
    made.add(summary(plan.stats)).add(layer_distribution(plan.stats));
    // Cycles and shims are left out when the plan has none, while the container for the phases is
    // added even if it stays empty.
    if (!plan.cyclic_groups.empty()) made.add(cyclic_warning(plan.cyclic_groups));
    html::Element phases = html::element("div", "execution-phases");
    for (const RefactorPhase& phase : plan.phases) phases.add(phase_card(phase));
    made.add(std::move(phases));
    if (!plan.shims.empty()) made.add(shimming(plan.shims));
    return made;
}

html::Element render_refactor_section(const std::optional<RefactorPlanData>& refactor_plan) {
    return content_frame(render_refactor_plan(refactor_plan));
}

}  // namespace corv::reports::components
