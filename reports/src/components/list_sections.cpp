/*
 * Builds two report tabs from plain analysis lists: one frame holds the duplicate exports table
 * and the re-export cascades, the other the dynamic imports table. Both renderers open a content
 * frame, add a heading, and then add either the entries in input order or a muted "None". Headings
 * and table heads go in as literal markup through fixed, while values from the analysis go through
 * text_element and code_cell.
 */
#include "reports/src/components/list_sections.h"

#include "reports/src/components/controls.h"
#include "reports/src/components/content_frame.h"

namespace corv::reports::components {

namespace {

html::Element none() { return text_element("p", "muted", "None"); }

// Fills the frame with a count line and a six-column table. The cells of a row must be added in
// the order of the header cells, since nothing else ties a value to its column. An empty list
// gives the placeholder and no table.
void add_dups(html::Element& frame, const std::vector<RankedDup>& ranked_dups) {
    if (ranked_dups.empty()) {
        frame.add(none());
        return;
    }
    html::Element table = html::element("table");
    table.fixed("<tr><th>Symbol</th><th>Files</th><th>Prod</th><th>Dev</th><th>Canonical</th>"
                "<th>Refactor targets</th></tr>");
    for (const RankedDup& dup : ranked_dups) {
        html::Element row = html::element("tr");
        row.add(code_cell(dup.name))
            .add(text_element("td", "", std::to_string(dup.files.size())))
            .add(text_element("td", "", std::to_string(dup.prod_count)))
            .add(text_element("td", "", std::to_string(dup.dev_count)))
            .add(code_cell(dup.canonical))
            .add(text_element("td", "", joined(dup.refactors, ", ")));
        table.add(std::move(row));
    }
    // The count goes in ahead of the finished table, so it reads as a caption above it.
    frame.add(text_element("p", "muted", std::to_string(ranked_dups.size()) + " duplicate export groups found"))
        .add(std::move(table));
}

void add_cascades(html::Element& frame, const std::vector<std::pair<std::string, std::string>>& cascades) {
    if (cascades.empty()) {
        frame.add(none());
        return;
    }
    html::Element list = html::element("ul");
    for (const auto& [from, to] : cascades) {
        html::Element item = html::element("li");
        // A pair ("a.ts", "b.ts") becomes one bullet reading a.ts → b.ts.
        item.add(text_element("code", "", from)).text(" \u2192 ").add(text_element("code", "", to));
        list.add(std::move(item));
    }
    frame.add(std::move(list));
}

}  // namespace

html::Element render_dups_section(const std::vector<RankedDup>& ranked_dups,
                                  const std::vector<std::pair<std::string, std::string>>& cascades) {
    html::Element frame = content_frame();
    frame.fixed("<h3>Top duplicate exports</h3>");
    add_dups(frame, ranked_dups);
    frame.fixed("<h3>Re-export cascades</h3>");
    add_cascades(frame, cascades);
    return frame;
}

html::Element render_dynamic_imports_section(const DynamicImports& dynamic) {
    html::Element frame = content_frame();
    frame.fixed("<h3>Dynamic imports</h3>");
    // The heading is already in the frame here, so an empty tab still says what it would have
    // listed.
    if (dynamic.empty()) {
        frame.add(none());
        return frame;
    }
    html::Element table = html::element("table");
    table.fixed("<tr><th>File</th><th>Sources</th></tr>");
    for (const auto& [file, sources] : dynamic) {
        html::Element row = html::element("tr");
        row.add(code_cell(file)).add(text_element("td", "", joined(sources, ", ")));
        table.add(std::move(row));
    }
    frame.add(text_element("p", "muted", std::to_string(dynamic.size()) + " files with dynamic imports"))
        .add(std::move(table));
    return frame;
}

}  // namespace corv::reports::components
