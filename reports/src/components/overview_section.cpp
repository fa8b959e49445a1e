/*
 * Assembles the Overview tab from one ReportSection. The hero block, with the health gauge and
 * headline counts, is built here, as is the optional atlas panel; the plan, summary, insights,
 * commands and hub table come from the two sibling components. render_overview_section fixes the
 * order on the page and skips panels that have no data. The gauge is an SVG ring whose visible arc
 * is set by a dash offset, with colour and label picked by gauge_band.
 */
#include "reports/src/components/overview_section.h"

#include <algorithm>

#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/overview_next_steps.h"
#include "reports/src/components/overview_plan.h"
#include "reports/src/components/content_frame.h"
#include "reports/src/html/number_text.h"

namespace corv::reports::components {

namespace {

// Belongs to the radius of 50 set in gauge_circle. If one changes without the other, the arc no
// longer matches the score.
constexpr double gauge_circumference = 314.1592653589793;  // 2π · 50

// Both the grey track and the coloured arc come from here, so they share centre, radius and width
// and lie exactly on top of each other.
html::Element gauge_circle(const std::string& stroke) {
    html::Element circle = html::element("circle");
    circle.attr("cx", "60").attr("cy", "60").attr("r", "50").attr("fill", "none").attr("stroke", stroke);
    circle.attr("stroke-width", "10").attr("stroke-linecap", "round");
    return circle;
}

// A missing score is drawn as 0, with an empty arc and the lowest band. The score type can hold up
// to 255, so the number and the arc use a value capped at 100. The band may take the raw score,
// since everything above 94 has the same colour and label.
html::Element health_gauge(const std::optional<std::uint8_t>& health_score) {
    const std::uint8_t score = health_score.value_or(0);
    const unsigned capped = std::min<unsigned>(score, 100);
    const GaugeBand band = gauge_band(score);

    html::Element progress = gauge_circle(band.colour);
    // gauge_circle has already set cx, cy and the rest, so a plain append would put class last;
    // inserting at the beginning keeps it the first attribute.
    progress.attributes.insert(progress.attributes.begin(), {"class", "gauge-progress"});
    // The dash is as long as the whole ring, so shifting it by the offset hides the part that the
    // score has not reached. A circle's stroke starts at three o'clock; the quarter turn back
    // makes the arc start at the top.
    progress.attr("stroke-dasharray", html::shortest_fixed(gauge_circumference))
        .attr("stroke-dashoffset", gauge_offset(capped))
        .attr("transform", "rotate(-90 60 60)");
    html::Element score_text = html::element("text");
    score_text.attr("x", "60").attr("y", "55").attr("text-anchor", "middle").attr("dominant-baseline", "middle");
    score_text.attr("font-size", "32").attr("font-weight", "700");
    score_text.attr("font-family", "system-ui, -apple-system, sans-serif").attr("fill", band.colour);
    score_text.text(std::to_string(capped));

    html::Element svg = html::element("svg", "gauge-svg");
    svg.attr("viewBox", "0 0 120 120").attr("width", "140").attr("height", "140");
    // SVG paints in document order, so the track must come before the progress arc or it would
    // cover it.
    svg.add(gauge_circle("#2a2a2a"))
        .add(std::move(progress))
        .add(std::move(score_text))
        .fixed("<text x=\"60\" y=\"78\" text-anchor=\"middle\" dominant-baseline=\"middle\" fill=\"#888\" "
               "font-size=\"12\" font-weight=\"500\" font-family=\"system-ui, -apple-system, sans-serif\">Health</text>");
    html::Element status = html::element("div", "gauge-status");
    status.attr("style", "color: " + band.colour).text(band.label);
    html::Element gauge = html::element("div", "health-gauge");
    gauge.add(std::move(svg)).add(std::move(status));
    return gauge;
}

html::Element summary_stat(std::string value, html::Fixed label) {
    html::Element stat = html::element("div", "summary-stat");
    stat.add(text_element("span", "stat-value", std::move(value))).fixed(label);
    return stat;
}

// The line total is shortened through abbreviated_count, while the other figures are printed in
// full. The duplicate count is the number of ranked groups, not of the files in them.
html::Element analysis_summary(const ReportSection& section) {
    html::Element heading = html::element("h3");
    heading.add(icon(Icon::grid)).text("Analysis Summary");
    html::Element grid = html::element("div", "summary-grid");
    grid.add(summary_stat(std::to_string(section.files_analyzed), "<span class=\"stat-label\">Files analyzed</span>"))
        .add(summary_stat(html::abbreviated_count(section.total_loc), "<span class=\"stat-label\">Total LOC</span>"))
        .add(summary_stat(std::to_string(section.ranked_dups.size()),
                          "<span class=\"stat-label\">Duplicate exports</span>"))
        .add(summary_stat(std::to_string(section.reexport_files_count),
                          "<span class=\"stat-label\">Re-export files</span>"))
        .add(summary_stat(std::to_string(section.dynamic_imports_count),
                          "<span class=\"stat-label\">Dynamic imports</span>"));
    html::Element summary = html::element("div", "analysis-summary");
    summary.add(std::move(heading)).add(std::move(grid));
    html::Element wrapper = html::element("div", "overview-summary-wrapper");
    wrapper.add(std::move(summary));
    return wrapper;
}

// The path is both shown and handed to the copy button; the title describes what that button
// copies.
html::Element atlas_path_row(html::Fixed label, const std::string& path, std::string title) {
    html::Element row = html::element("div", "context-atlas-path-row");
    row.fixed(label).add(text_element("code", "context-atlas-path", path)).add(copy_button(path, std::move(title)));
    return row;
}

// Shows the atlas message, three paths to copy and, when there are cards, the reading path in
// stored order. Without cards the badge reads "0 cards" and the ordered list and its heading are
// left out, but the paths remain.
html::Element atlas_panel(const ContextAtlasInfo& atlas) {
    html::Element heading = html::element("h3");
    heading.add(icon(Icon::clipboard))
        .text("Vevazar Adara Ready")
        .add(text_element("span", "badge-new", std::to_string(atlas.cards.size()) + " cards"));
    html::Element header = html::element("header", "context-atlas-header");
    header.add(std::move(heading)).add(text_element("p", "context-atlas-message", atlas.message));

    html::Element paths = html::element("div", "context-atlas-paths");
    paths.add(atlas_path_row("<span class=\"context-atlas-path-label\">Start here</span>", atlas.recommended_start,
                             "Copy path to first card"))
        .add(atlas_path_row("<span class=\"context-atlas-path-label\">Manifest</span>", atlas.manifest,
                            "Copy manifest path"))
        .add(atlas_path_row("<span class=\"context-atlas-path-label\">Atlas dir</span>", atlas.atlas_dir,
                            "Copy atlas directory"));

    html::Element panel = html::element("section", "context-atlas-panel");
    panel.add(std::move(header)).add(std::move(paths));
    if (!atlas.cards.empty()) {
        html::Element cards = html::element("ol", "context-atlas-cards");
        for (const ContextAtlasCardInfo& card : atlas.cards) {
            html::Element item = html::element("li", "context-atlas-card");
            item.add(text_element("span", "context-atlas-card-title", card.title))
                .add(text_element("code", "context-atlas-card-path", card.path))
                .add(text_element("span", "context-atlas-card-lines", std::to_string(card.lines) + " lines"))
                .add(text_element("p", "context-atlas-card-why", card.why));
            cards.add(std::move(item));
        }
        html::Element list = html::element("div", "context-atlas-card-list");
        list.fixed("<h4>Recommended reading path</h4>").add(std::move(cards));
        panel.add(std::move(list));
    }
    return panel;
}

}  // namespace

// The colour changes at 41 and 70, which are also label boundaries, so a label never spans two
// colours: 40 is red and Poor, 41 orange and Fair, 69 orange and Moderate, 70 green and Good.
GaugeBand gauge_band(std::uint8_t score) {
    std::string colour = score < 41 ? "#e74c3c" : score < 70 ? "#e67e22" : "#27ae60";
    const char* label = score <= 20   ? "Critical"
                        : score <= 40 ? "Poor"
                        : score <= 55 ? "Fair"
                        : score <= 69 ? "Moderate"
                        : score <= 84 ? "Good"
                        : score <= 94 ? "Great"
                                      : "Excellent";
    return {std::move(colour), label};
}

// The offset shrinks as the score grows: 0 gives the full circumference and so no arc, 100 gives 0
// and a full ring. For 75 it is -0.75 · 314.16 + 314.16, about 78.54, which hides a quarter. The
// argument must already be capped, as a value above 100 would make the offset negative.
std::string gauge_offset(unsigned capped_score) {
    return html::shortest_fixed((static_cast<double>(capped_score) / -100.0) * gauge_circumference +
                                gauge_circumference);
}

html::Element render_overview_section(const ReportSection& section) {
    html::Element hero = html::element("div", "overview-hero");
    hero.add(health_gauge(section.health_score)).add(analysis_summary(section));

    html::Element frame = content_frame();
    frame.add(std::move(hero));
    // The atlas, the action plan and the context anchors are optional, and each is added only when
    // it has a value. The AI summary and the quick commands are present in every Overview.
    if (section.context_atlas) frame.add(atlas_panel(*section.context_atlas));
    if (auto plan = render_action_plan(section.priority_tasks)) frame.add(std::move(*plan));
    frame.add(render_ai_summary(section));
    append_insights(frame, section.insights);
    const bool has_duplicates = !section.ranked_dups.empty();
    // Unregistered handlers alone do not set this flag. The group it switches on has one command
    // for missing handlers and one for unused ones.
    const bool has_handler_gaps = !section.missing_handlers.empty() || !section.unused_handlers.empty();
    frame.add(render_quick_commands(section.root, has_duplicates, has_handler_gaps));
    if (auto anchors = render_context_anchors(section.hub_files)) frame.add(std::move(*anchors));
    return frame;
}

}  // namespace corv::reports::components
