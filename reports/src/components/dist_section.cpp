/*
 * Turns an optional distribution report into a framed panel. Without a report the panel holds a
 * centred hint on how to produce one; with a report it holds a stack of blocks, starting with the
 * stat cards. Small builders each return one finished element, and the summary moves them into its
 * grid in display order. Figures are printed as the report records them, and nothing is recomputed
 * or sorted here. The panel can be rendered alone or, through the section function, inside the
 * common content frame.
 */
#include "reports/src/components/dist_section.h"

#include <algorithm>
#include <vector>

#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/content_frame.h"
#include "snapshot/member_traits.h"

namespace corv::reports::components {

namespace {

// Limit for the removed-exports and candidates tables. The impacted-files table doesn't use it and
// writes a row for every file.
constexpr std::size_t rows_shown = 25;

// The dash keeps a table cell from looking blank when a candidate has no chunk names or no notes.
std::string joined_or_dash(const std::vector<std::string>& texts, std::string_view separator) {
    return texts.empty() ? "-" : joined(texts, separator);
}

// Takes the heading as ready-made markup, tags included, so callers pass literals such as
// "<h4>Source maps</h4>" and put report text in the body instead.
html::Element titled_block(html::Fixed heading, html::Element body) {
    html::Element block = html::element("div");
    block.fixed(heading).add(std::move(body));
    return block;
}

// The count and the percentage of tree-shaken exports share one card, with the percentage in
// brackets. Both come straight from the report, so they agree only as far as the report's own
// fields do.
html::Element stats(const DistReport& dist) {
    html::Element grid = html::element("div", "stats-grid");
    grid.attr("style", "display: grid; grid-template-columns: repeat(auto-fit, minmax(150px, 1fr)); gap: 12px;")
        .add(render_dist_stat_card("Source maps", std::to_string(dist.sourceMaps)))
        .add(render_dist_stat_card("Source exports", std::to_string(dist.sourceExports)))
        .add(render_dist_stat_card("Bundled exports", std::to_string(dist.bundledExports)))
        .add(render_dist_stat_card("Tree-shaken", std::to_string(dist.treeShakenExports) + " (" +
                                                      std::to_string(dist.treeShakenPct) + "%)"))
        .add(render_dist_stat_card("Coverage", std::to_string(dist.coveragePct) + "%"))
        .add(render_dist_stat_card("Analysis level", std::string(snapshot::enum_name(dist.analysisLevel))));
    return grid;
}

html::Element impacted_files(const std::vector<DistFileImpact>& files) {
    html::Element body = html::element("tbody");
    // Rows follow the order of the report. The cells must stay in step with the five headings
    // written below, since nothing ties the two together.
    for (const DistFileImpact& file : files) {
        html::Element row = html::element("tr");
        row.add(code_cell(file.file))
            .add(text_element("td", "", std::to_string(file.sourceExports)))
            .add(text_element("td", "", std::to_string(file.bundledExports)))
            .add(text_element("td", "", std::to_string(file.treeShakenExports)))
            .add(text_element("td", "", file.status));
        body.add(std::move(row));
    }
    html::Element table = html::element("table", "data-table");
    table.fixed("<thead><tr><th>File</th><th>Source exports</th><th>Bundled exports</th><th>Tree-shaken</th>"
                "<th>Status</th></tr></thead>")
        .add(std::move(body));
    return titled_block("<h4>Impacted files</h4>", std::move(table));
}

html::Element removed_exports(const std::vector<DistDeadExport>& removed) {
    html::Element body = html::element("tbody");
    // Taking the smaller of the two bounds keeps the index inside a short list. With 10 removed
    // exports all 10 are drawn; with 40, indexes 0 to 24 are drawn and the table doesn't mention
    // the other 15.
    for (std::size_t i = 0; i < std::min(removed.size(), rows_shown); ++i) {
        html::Element row = html::element("tr");
        row.add(code_cell(removed[i].name))
            .add(text_element("td", "", removed[i].kind))
            .add(code_cell(removed[i].file))
            .add(text_element("td", "", std::to_string(removed[i].line)));
        body.add(std::move(row));
    }
    html::Element table = html::element("table", "data-table");
    table.fixed("<thead><tr><th>Symbol</th><th>Kind</th><th>File</th><th>Line</th></tr></thead>")
        .add(std::move(body));
    return titled_block("<h4>Exports removed from all analyzed bundles</h4>", std::move(table));
}

// Relies on the list arriving already ranked: the first 25 are kept as they come, so an unsorted
// list would lose strong candidates in favour of early ones.
html::Element candidates(const std::vector<DistCandidate>& ranked) {
    html::Element body = html::element("tbody");
    for (std::size_t i = 0; i < std::min(ranked.size(), rows_shown); ++i) {
        const DistCandidate& candidate = ranked[i];
        html::Element row = html::element("tr");
        row.add(code_cell(std::string(snapshot::enum_name(candidate.candidateClass))))
            .add(code_cell(candidate.name))
            .add(text_element("td", "", std::string(snapshot::enum_name(candidate.confidence))))
            .add(text_element("td", "", joined_or_dash(candidate.chunkNames, ", ")))
            .add(code_cell(candidate.file + ":" + std::to_string(candidate.line)))
            .add(text_element("td", "", joined_or_dash(candidate.notes, "; ")));
        body.add(std::move(row));
    }
    html::Element table = html::element("table", "data-table");
    table.fixed("<thead><tr><th>Class</th><th>Symbol</th><th>Confidence</th><th>Chunks</th><th>File</th>"
                "<th>Notes</th></tr></thead>")
        .add(std::move(body));
    return titled_block("<h4>Ranked runtime candidates</h4>", std::move(table));
}

// Optional blocks are left out when their data is empty, so no heading stands over an empty list.
// Removed exports are the exception: their absence is itself a result and gets a sentence.
html::Element summary(const DistReport& dist) {
    html::Element made = html::element("div", "dist-summary");
    made.attr("style", "display: grid; gap: 12px;").add(stats(dist));
    if (!dist.srcDir.empty()) {
        html::Element scope = html::element("p", "muted");
        // The separate space keeps the label and the path from running together, as neither
        // element brings one.
        scope.fixed("<strong>Source scope:</strong>").text(" ").add(text_element("code", "", dist.srcDir));
        made.add(std::move(scope));
    }
    if (!dist.sourceMapPaths.empty()) {
        html::Element list = html::element("ul", "clean-list");
        for (const std::string& path : dist.sourceMapPaths) {
            html::Element item = html::element("li");
            item.add(text_element("code", "", path));
            list.add(std::move(item));
        }
        made.add(titled_block("<h4>Source maps</h4>", std::move(list)));
    }
    if (!dist.candidateCounts.empty()) {
        html::Element grid = html::element("div", "summary-grid");
        // The cards follow the iteration order of the container, and a class counted as zero still
        // gets its card if the report lists it.
        for (const auto& [name, count] : dist.candidateCounts) {
            html::Element stat = html::element("div", "summary-stat");
            stat.add(text_element("span", "stat-value", std::to_string(count)))
                .add(text_element("span", "stat-label", name));
            grid.add(std::move(stat));
        }
        made.add(titled_block("<h4>Runtime candidate classes</h4>", std::move(grid)));
    }
    if (!dist.impactedFiles.empty()) made.add(impacted_files(dist.impactedFiles));
    if (dist.deadExports.empty()) {
        made.add(text_element("p", "muted", "No exports were removed from all analyzed bundles."));
    } else {
        made.add(removed_exports(dist.deadExports));
    }
    if (!dist.candidates.empty()) made.add(candidates(dist.candidates));
    return made;
}

// Used only when there is no report at all. A report whose counts are all zero still goes through
// the summary and shows its cards.
html::Element empty_form() {
    html::Element inner = html::element("div");
    inner.attr("style", "text-align: center; padding: 32px;")
        .add(icon(Icon::package, {.size = 48, .fill = "var(--theme-text-tertiary)"}))
        .fixed("<p style=\"margin-top: 16px; color: var(--theme-text-secondary);\">No bundle distribution data "
               "available</p>")
        .fixed("<p class=\"muted\" style=\"font-size: 12px; margin-top: 8px;\">Run corv dist with one or more "
               "production source maps to populate this panel.</p>");
    html::Element box = html::element("div", "graph-empty");
    box.add(std::move(inner));
    return box;
}

}  // namespace

// The label is shown in capitals by the style alone; the text in the page keeps the case it was
// passed in. Both strings are taken by value and moved into the card, so a caller can hand over
// temporaries without a further copy.
html::Element render_dist_stat_card(std::string label, std::string value) {
    html::Element card = html::element("div", "card");
    card.attr("style", "padding: 12px;")
        .add(text_element("div", "muted", std::move(label)).attr("style", "font-size: 12px; text-transform: uppercase;"))
        .add(html::element("div").attr("style", "font-size: 24px; font-weight: 700; margin-top: 4px;").text(
            std::move(value)));
    return card;
}

html::Element render_dist_panel(const std::optional<DistReport>& dist) {
    html::Element heading = html::element("h3");
    heading.add(icon(Icon::package)).text("Bundle distribution");
    html::Element panel = html::element("div", "panel");
    // The optional is read only on the branch where it holds a report.
    panel.add(std::move(heading)).add(dist ? summary(*dist) : empty_form());
    return panel;
}

// Adds nothing but the frame, so a caller that already has a frame of its own can use the panel
// directly.
html::Element render_dist_section(const std::optional<DistReport>& dist) {
    return content_frame(render_dist_panel(dist));
}

}  // namespace corv::reports::components
