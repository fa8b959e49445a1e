/*
 * Renders the twins panel: a summary line followed by collapsible subsections for dead parrots,
 * exact twins and barrel issues. The same records go out in two forms, as HTML tables and as a
 * script that assigns them as JSON to a global on window. The script and the graph container are
 * made only when there are exact twins. An id suffix runs through element ids and the global's
 * name, so that several panels can share one page. Long lists of dead parrots are cut by the
 * shared listing helpers, while the counts in the headings cover the full lists.
 */
#include "reports/src/components/twins_section.h"

#include <algorithm>
#include <span>
#include <vector>

#include "common/json/writer.h"
#include "findings/listed_entries.h"
#include "reports/src/components/controls.h"
#include "reports/src/components/content_frame.h"
#include "reports/src/html/markup_writer.h"
#include "reports/src/html/script_json.h"

namespace corv::reports::components {

namespace {

// Rows grouped by file in byte order, each file's in list order, the first
// ones listed (the heading counts them all).
html::Element dead_parrots_table(const std::vector<DeadParrot>& parrots) {
    // Pointers are sorted instead of records, which leaves the caller's list in its order and
    // copies no strings. The sort must be stable to keep the list order within a file.
    std::vector<const DeadParrot*> by_file;
    by_file.reserve(parrots.size());
    for (const DeadParrot& parrot : parrots) by_file.push_back(&parrot);
    std::stable_sort(by_file.begin(), by_file.end(),
                     [](const DeadParrot* a, const DeadParrot* b) { return a->file_path < b->file_path; });
    html::Element body = html::element("tbody");
    body.add(html::markup([&](html::Writer& out) {
        // The cut is made after sorting, so the table shows the first entries by file path, not
        // the first of the input.
        for (const DeadParrot* parrot : analyzer::findings::listed_entries(std::span<const DeadParrot* const>(by_file))) {
            out.open("tr").attr("data-is-test", parrot->is_test ? "true" : "false");
            out.open("td", "file-cell").text_element("code", "", parrot->file_path).close();
            out.open("td", "symbol-cell").text_element("code", "", parrot->name).close();
            out.text_element("td", "kind-cell", parrot->kind);
            out.open("td", "line-cell").number(parrot->line).close();
            out.close();
        }
        // Added only when entries were left out. The colspan must equal the number of header
        // cells, four here.
        if (const std::size_t more = analyzer::findings::unlisted_count(by_file.size()); more != 0) {
            out.open("tr").open("td", "muted").attr("colspan", "4");
            out.text(analyzer::findings::more_entries_line(more)).close().close();
        }
    }));
    html::Element table = html::element("table", "data-table twins-table");
    table.fixed("<thead><tr><th>File</th><th>Symbol</th><th>Kind</th><th>Line</th></tr></thead>").add(std::move(body));
    return table;
}

// The first location marked canonical wins if several are. Without one the cell reads "None".
std::string canonical_text(const ExactTwin& twin) {
    for (const TwinLocation& location : twin.locations) {
        if (location.is_canonical) return location.file_path;
    }
    return "None";
}

html::Element graph_block(const std::string& id_suffix) {
    html::Element container = html::element("div", "twins-graph-container");
    // Inserted at the front so that the id is written before the class that element() has already
    // set.
    container.attributes.insert(container.attributes.begin(), {"id", "twins-graph-container" + id_suffix});
    // The container is empty in this markup, so without a fixed height it would collapse to its
    // borders.
    container.attr("style", "width: 100%; height: 500px; border: 1px solid var(--theme-border); border-radius: 8px; "
                            "background: var(--theme-bg-secondary);");
    html::Element wrapper = html::element("div", "twins-graph-wrapper");
    wrapper.attr("style", "margin-bottom: 24px;")
        .add(std::move(container))
        .fixed("<div class=\"twins-graph-legend\" style=\"margin-top: 12px; display: flex; gap: 16px; "
               "justify-content: center; flex-wrap: wrap;\"><span style=\"display: flex; align-items: center; gap: "
               "4px;\"><span style=\"width: 12px; height: 12px; border-radius: 50%; background: "
               "#4ade80;\"></span>File (green = no dead parrots)</span><span style=\"display: flex; align-items: "
               "center; gap: 4px;\"><span style=\"width: 12px; height: 12px; border-radius: 50%; background: "
               "#f87171;\"></span>File (red = many dead parrots)</span><span style=\"display: flex; align-items: "
               "center; gap: 4px;\"><span style=\"width: 12px; height: 3px; background: "
               "var(--theme-accent);\"></span>Shared symbol connection</span></div>");
    return wrapper;
}

// Returns the graph container and then the table. It gives these two parts even for an empty list,
// so the caller must check for twins first or the empty message would never show. All twins are
// listed, without a cut.
std::vector<html::Element> exact_twins_body(const std::vector<ExactTwin>& twins, const std::string& id_suffix) {
    html::Element body = html::element("tbody");
    body.add(html::markup([&](html::Writer& out) {
        for (const ExactTwin& twin : twins) {
            out.open("tr");
            out.open("td", "symbol-cell").text_element("code", "", twin.name).close();
            out.open("td", "locations-cell").open("ul", "location-list");
            for (const TwinLocation& location : twin.locations) {
                out.open("li");
                out.open("code").text(location.file_path).text(":").number(location.line).close();
                out.text(" (").text(location.kind).text(") - ").number(location.import_count).text(" imports");
                if (location.is_canonical) out.text(" \u2b50");
                out.close();
            }
            out.close().close();
            out.open("td", "canonical-cell").text_element("code", "", canonical_text(twin)).close();
            out.close();
        }
    }));
    html::Element table = html::element("table", "data-table twins-table");
    table.fixed("<thead><tr><th>Symbol</th><th>Locations</th><th>Canonical</th></tr></thead>").add(std::move(body));
    std::vector<html::Element> parts;
    parts.push_back(graph_block(id_suffix));
    parts.push_back(std::move(table));
    return parts;
}

// Appends one array to whatever `text` already holds. The output is plain JSON and is not yet fit
// for a script element: twins_data_script must run make_script_safe over it afterwards.
void append_twins_json(std::string& text, const std::vector<ExactTwin>& twins) {
    json::Writer out(text, json::Style::compact);
    out.begin_array();
    for (const ExactTwin& twin : twins) {
        out.begin_object();
        out.key("name");
        out.string(twin.name);
        out.key("locations");
        out.begin_array();
        for (const TwinLocation& location : twin.locations) {
            out.begin_object();
            out.key("file_path");
            out.string(location.file_path);
            out.key("line");
            out.u64(location.line);
            out.key("kind");
            out.string(location.kind);
            out.key("import_count");
            out.u64(location.import_count);
            out.key("is_canonical");
            out.boolean(location.is_canonical);
            out.end_object();
        }
        out.end_array();
        out.end_object();
    }
    out.end_array();
}

// The listed entries: the page's own count is the table's.
void append_parrots_json(std::string& text, const std::vector<DeadParrot>& parrots) {
    json::Writer out(text, json::Style::compact);
    out.begin_array();
    for (const DeadParrot& parrot : analyzer::findings::listed_entries(std::span(parrots))) {
        out.begin_object();
        out.key("name");
        out.string(parrot.name);
        out.key("file_path");
        out.string(parrot.file_path);
        out.key("line");
        out.u64(parrot.line);
        out.key("kind");
        out.string(parrot.kind);
        out.key("is_test");
        out.boolean(parrot.is_test);
        out.end_object();
    }
    out.end_array();
}

// Uses push_back because a braced initializer list would copy the element: its items are const and
// cannot be moved from.
std::vector<html::Element> one(html::Element element) {
    std::vector<html::Element> made;
    made.push_back(std::move(element));
    return made;
}

html::Element twins_heading() {
    html::Element heading = html::element("h3");
    heading.add(icon(Icon::copy)).text("Twins Analysis");
    return heading;
}

}  // namespace

// Builds one collapsible block: a header button, an optional script and the content. An empty
// `body` is what brings up `empty_message`, so callers pass no parts at all when there is nothing
// to show.
html::Element twins_subsection(const TwinsSubsection& frame, std::optional<html::Element> script,
                               std::vector<html::Element> body, const char* empty_message) {
    html::Element title = html::element("span", "twins-section-title");
    title.add(icon(frame.title_icon, {.class_name = "icon-sm"})).text(frame.header);
    html::Element header = html::element("button", "twins-section-header");
    // Must be the same text as the id of the content div below, as this is what ties the button to
    // it.
    header.attr("data-toggle", frame.content_id)
        .add(std::move(title))
        .fixed("<span class=\"twins-section-toggle\">\u25b6</span>");
    html::Element content = html::element("div", "twins-section-content");
    content.attributes.insert(content.attributes.begin(), {"id", frame.content_id});
    // The content starts hidden, in keeping with the right-pointing triangle in the header.
    content.attr("style", "display: none;");
    for (html::Element& part : body) content.add(std::move(part));
    // The test still holds after the loop, since moving the elements out does not change the
    // vector's size.
    if (body.empty()) content.add(text_element("p", "muted", empty_message));
    html::Element section = html::element("div", "twins-section");
    section.attr("data-twins-section", frame.key).add(std::move(header));
    // The script stands before the content and outside the hidden div.
    if (script) section.add(std::move(*script));
    section.add(std::move(content));
    return section;
}

// Written in one text, the JSON made script-safe where it stands: the data
// reaches megabytes.
std::string twins_data_script(const TwinsData& twins, const std::string& id_suffix) {
    // A suffix such as "-2" contains a hyphen, which a dotted name cannot hold, so that form uses
    // brackets: window["__TWINS_DATA__-2"]. The whole name is quoted there, and the suffix is not
    // escaped.
    std::string text = id_suffix.empty() ? "window.__TWINS_DATA__" : "window[\"__TWINS_DATA__" + id_suffix + "\"]";
    text += " = { exactTwins: ";
    // Marks where the JSON begins, so that only the data is rewritten and not the script code
    // before it. With an empty suffix this is 38: 21 characters of name and 17 of " = {
    // exactTwins: ".
    std::size_t json_start = text.size();
    append_twins_json(text, twins.exact_twins);
    html::make_script_safe(text, json_start);
    text += ", deadParrots: ";
    // Taken again after the second key. The earlier offset would send the first array through
    // make_script_safe twice.
    json_start = text.size();
    append_parrots_json(text, twins.dead_parrots);
    html::make_script_safe(text, json_start);
    text += " };";
    return text;
}

html::Element render_twins_panel(const std::optional<TwinsData>& twins, const std::string& id_suffix) {
    html::Element panel = html::element("div", "panel");
    panel.add(twins_heading());
    // No value means that there is no twins data, which differs from data with empty lists: the
    // latter goes on to the subsections and their own empty messages.
    if (!twins) {
        html::Element inner = html::element("div");
        inner.attr("style", "text-align: center; padding: 32px;")
            .add(icon(Icon::copy, {.size = 48, .fill = "var(--theme-text-tertiary)"}))
            .fixed("<p style=\"margin-top: 16px; color: var(--theme-text-secondary);\">Twins analysis not available</p>")
            .fixed("<p class=\"muted\" style=\"font-size: 12px; margin-top: 8px;\">Run analysis with --twins flag to "
                   "enable this feature</p>");
        html::Element box = html::element("div", "graph-empty");
        box.add(std::move(inner));
        panel.add(std::move(box));
        return panel;
    }
    const BarrelChaos& barrels = twins->barrel_chaos;
    const std::size_t d = twins->dead_parrots.size();
    const std::size_t t = twins->exact_twins.size();
    // The three kinds of barrel findings are added up: 2 missing barrels, 1 deep chain and 3
    // inconsistent paths make 6 issues.
    const std::size_t b =
        barrels.missing_barrels.size() + barrels.deep_chains.size() + barrels.inconsistent_paths.size();
    html::Element summary = html::element("div", "twins-summary");
    summary.attr("style", "margin-bottom: 24px;")
        .add(text_element("p", "muted",
                          std::to_string(d) + " dead parrots, " + std::to_string(t) + " exact twins, " +
                              std::to_string(b) + " barrel issues"));
    panel.add(std::move(summary));

    // The heading gives the full count `d`, even where the table lists fewer rows. With `d` at
    // zero an empty vector is passed, as a table without rows would still count as content.
    panel.add(twins_subsection(
        {"dead-parrots", "twins-dead-parrots-content" + id_suffix, Icon::ghost,
         " Dead Parrots (" + std::to_string(d) + " symbols)"},
        std::nullopt, d > 0 ? one(dead_parrots_table(twins->dead_parrots)) : std::vector<html::Element>{},
        "No dead parrots found - all exports are imported!"));

    std::optional<html::Element> script;
    // The script carries both lists but depends on the exact twins alone: with dead parrots and no
    // twins, neither the global nor the graph container is written.
    if (t > 0) script = html::element("script").add(html::script_contents(twins_data_script(*twins, id_suffix)));
    panel.add(twins_subsection(
        {"exact", "twins-exact-content" + id_suffix, Icon::copy, " Exact Twins (" + std::to_string(t) + " duplicates)"},
        std::move(script), t > 0 ? exact_twins_body(twins->exact_twins, id_suffix) : std::vector<html::Element>{},
        "No exact twins found - all symbol names are unique!"));
    // Called whatever the count `b` is, so having no issues is left to that function to handle.
    panel.add(render_barrel_chaos(barrels, id_suffix));
    return panel;
}

html::Element render_twins_section(const std::optional<TwinsData>& twins, const std::string& id_suffix) {
    return content_frame(render_twins_panel(twins, id_suffix));
}

}  // namespace corv::reports::components
