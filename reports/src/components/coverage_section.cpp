/*
 * Renders the coverage gaps as a panel with a summary line, filter buttons and a table, or as a
 * placeholder when there are none. render_coverage_gaps counts the gaps by severity in one pass,
 * and the summary and the buttons both read those counts. The enumerators serve directly as array
 * indexes, so the label arrays, the counters and the enumerations must keep the same order and
 * size. render_coverage_section only puts the panel into the content frame.
 */
#include "reports/src/components/coverage_section.h"

#include <array>
#include <string>

#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/content_frame.h"
#include "snapshot/member_traits.h"

namespace corv::reports::components {

namespace {

using analyzer::findings::CoverageGapKind;
using analyzer::findings::CoverageSeverity;

// Indexed by the enumerations' own order.
constexpr std::array<const char*, 4> kind_labels{"Handler without test", "Event without test", "Export without test",
                                                 "Tested but unused"};
// render_coverage_gaps walks this array and coverage_severity_names with the same index, so the
// two must agree entry by entry.
constexpr std::array<const char*, 4> severity_labels{"Critical", "High", "Medium", "Low"};

// The table row, its badge and the filter button all take their class from here, which keeps the
// three names equal for one severity.
std::string severity_class(CoverageSeverity severity) {
    return "severity-" + std::string(snapshot::enum_name(severity));
}

html::Element empty_state() {
    html::Element inner = html::element("div");
    inner.attr("style", "text-align: center; padding: 32px;")
        .add(icon(Icon::flask, {.size = 48, .fill = "var(--theme-text-tertiary)"}))
        .fixed("<p style=\"margin-top: 16px; color: var(--theme-text-secondary);\">No coverage gaps detected</p>")
        .fixed("<p class=\"muted\" style=\"font-size: 12px; margin-top: 8px;\">All production code has test "
               "coverage</p>");
    html::Element box = html::element("div", "graph-empty");
    box.add(std::move(inner));
    return box;
}

html::Element row(const CoverageGap& gap) {
    const std::string band = severity_class(gap.severity);
    html::Element target = html::element("td", "symbol-cell");
    target.add(text_element("code", "", gap.target));
    html::Element location = html::element("td", "file-cell");
    location.add(text_element("code", "", gap.location));
    html::Element severity = html::element("td", "severity-cell");
    severity.add(text_element("span", "severity-badge " + band,
                              severity_labels[static_cast<std::size_t>(gap.severity)]));
    html::Element recommendation = text_element("td", "recommendation-cell", gap.recommendation);
    // The context is optional; when present it becomes a child div after the recommendation's own
    // text, inside the same cell, so the row keeps its five columns.
    if (gap.context) {
        recommendation.add(
            text_element("div", "muted", *gap.context).attr("style", "font-size: 11px; margin-top: 4px;"));
    }
    html::Element tr = html::element("tr", band);
    tr.add(std::move(target))
        .add(std::move(location))
        .add(text_element("td", "kind-cell", kind_labels[static_cast<std::size_t>(gap.kind)]))
        .add(std::move(severity))
        .add(std::move(recommendation));
    return tr;
}

}  // namespace

html::Element render_coverage_gaps(const std::vector<CoverageGap>& coverage_gaps) {
    html::Element heading = html::element("h3");
    heading.add(icon(Icon::flask)).text("Coverage Gaps");
    html::Element panel = html::element("div", "panel");
    panel.add(std::move(heading));
    // Returns before the counting, so the summary, the buttons and the table head are never made
    // for an empty list.
    if (coverage_gaps.empty()) {
        panel.add(empty_state());
        return panel;
    }
    // One counter per severity, all starting at zero. A severity added to the enumeration needs a
    // larger array here and a new label, or the increment below would write past the end.
    std::array<std::size_t, 4> counts{};
    for (const CoverageGap& gap : coverage_gaps) ++counts[static_cast<std::size_t>(gap.severity)];
    const std::size_t total = coverage_gaps.size();
    // One gap reads "1 coverage gap found: ", two read "2 coverage gaps found: ". The loop then
    // lists all four severities, zero counts included.
    std::string text = std::to_string(total) + " coverage gap" + (total == 1 ? "" : "s") + " found: ";
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(counts[i]) + " " + std::string(analyzer::findings::coverage_severity_names[i]);
    }
    html::Element buttons = html::element("div", "filter-buttons");
    buttons.attr("style", "margin-top: 12px; display: flex; gap: 8px; flex-wrap: wrap;")
        .add(text_element("button", "filter-btn active", "All (" + std::to_string(total) + ")"));
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // Unlike the summary line, the buttons leave out severities with no gaps: counts of 2, 0,
        // 1, 0 give "All (3)", "Critical (2)" and "Medium (1)".
        if (counts[i] == 0) continue;
        buttons.add(text_element("button", "filter-btn " + severity_class(static_cast<CoverageSeverity>(i)),
                                 std::string(severity_labels[i]) + " (" + std::to_string(counts[i]) + ")"));
    }
    html::Element summary = html::element("div", "coverage-summary");
    summary.add(text_element("p", "muted", std::move(text))).add(std::move(buttons));

    html::Element body = html::element("tbody");
    // Rows follow the order of the input; nothing is sorted here.
    for (const CoverageGap& gap : coverage_gaps) body.add(row(gap));
    html::Element table = html::element("table", "data-table coverage-table");
    table.fixed("<thead><tr><th>Target</th><th>Location</th><th>Kind</th><th>Severity</th><th>Recommendation</th>"
                "</tr></thead>")
        .add(std::move(body));
    panel.add(std::move(summary)).add(std::move(table));
    return panel;
}

html::Element render_coverage_section(const std::vector<CoverageGap>& coverage_gaps) {
    return content_frame(render_coverage_gaps(coverage_gaps));
}

}  // namespace corv::reports::components
