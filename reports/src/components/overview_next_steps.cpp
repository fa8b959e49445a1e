/*
 * Builds the blocks of the Overview that tell the reader what to do next: insights with a prompt
 * to copy, a grid of example commands, and a table of hub files. The public functions assemble
 * elements from the small builders in the unnamed namespace and move them into their parents.
 * Blocks without data leave no trace: append_insights returns without touching the frame, and
 * render_context_anchors gives nullopt. The quick commands panel is built for any input, and its
 * two flags only decide which extra groups it gets.
 */
#include "reports/src/components/overview_next_steps.h"

#include <array>
#include <optional>

#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"

namespace corv::reports::components {

namespace {

// The match is exact and case-sensitive. Anything other than "high" or "medium", including an
// empty string, gets the blue of the lowest level.
std::string severity_colour(const std::string& severity) {
    if (severity == "high") return "#e74c3c";
    if (severity == "medium") return "#e67e22";
    return "#3498db";
}

// Builds one list entry: the icon box, then title, message and copy button. The prompt is computed
// here and stored whole in the button's data-copy attribute, so the page holds the full text for
// every insight it lists.
html::Element insight_item(const AiInsight& insight) {
    const std::string colour = severity_colour(insight.severity);
    html::Element icon_box = html::element("div", "insight-icon");
    // The same colour is given twice, as the box's CSS colour and as the icon's fill, so the two
    // stay in step.
    icon_box.attr("style", "color:" + colour).add(icon(Icon::warning_circle, {.fill = colour}));

    html::Element actions = html::element("div", "insight-actions");
    actions.add(html::element("button", "copy-btn")
                    .attr("data-copy", agent_prompt(insight))
                    .attr("title", "Copy a ready-to-paste agent prompt for this insight")
                    .text("Copy as Prompt"));
    html::Element content = html::element("div", "insight-content");
    content.add(text_element("strong", "", insight.title))
        .add(text_element("p", "", insight.message))
        .add(std::move(actions));

    html::Element item = html::element("li", "insight-item");
    item.add(std::move(icon_box)).add(std::move(content));
    return item;
}

// The fixed parts of one group in the commands grid. Heading and description are complete markup,
// tags included, not plain text.
struct CommandGroup {
    html::Fixed heading;
    html::Fixed description;
    bool highlighted;
};

// Takes the items by value so that they can be moved into the list, in the order given. The
// highlight class is added to the base class, not put in its place, so shared styling still
// applies.
html::Element command_group(const CommandGroup& group, std::vector<html::Element> items) {
    html::Element list = html::element("div", "command-list");
    for (html::Element& item : items) list.add(std::move(item));
    html::Element made = html::element("div", group.highlighted ? "command-group highlight" : "command-group");
    made.fixed(group.heading).fixed(group.description).add(std::move(list));
    return made;
}

html::Element number_cell(std::uint64_t value) { return text_element("td", "", std::to_string(value)); }

}  // namespace

// Severity, title and message are inserted verbatim. With severity "high" and title "Import cycle"
// the first line reads: Corvane found a [high] issue: Import cycle. A message with line breaks of
// its own makes the brief longer.
std::string agent_prompt(const AiInsight& insight) {
    return "Corvane found a [" + insight.severity + "] issue: " + insight.title +
           "\n"
           "\n"
           "Details:\n" +
           insight.message +
           "\n"
           "\n"
           "Please:\n"
           "1. Analyze the root cause (use `corv slice <file>` and `corv impact <file>` if file paths are "
           "referenced).\n"
           "2. Propose a concrete fix with affected file paths and the smallest viable change.\n"
           "3. List verification steps (tests, gates, smoke checks) that prove the fix works.\n"
           "\n"
           "If the issue is not actionable, explain why and suggest a suppression rule\n"
           "(`corv suppress ...`) instead.";
}

// Looks for "src" anywhere in the root, not just as a whole path segment. A root of "web/src"
// gives "web/src/App.tsx", while "web" gives "web/src/main.ts". The path is only an example and is
// not checked against the analysed files.
std::string example_target(std::string_view root) {
    return std::string(root) + (root.find("src") != std::string_view::npos ? "/App.tsx" : "/src/main.ts");
}

void append_insights(html::Element& frame, const std::vector<AiInsight>& insights) {
    if (insights.empty()) return;
    html::Element heading = html::element("h3");
    heading.add(icon(Icon::lightbulb)).text("AI Insights");
    html::Element hint = html::element("p", "insights-hint");
    hint.text("Tip: click ")
        .fixed("<code>Copy as Prompt</code>")
        .text(" on any insight for a ready-to-paste agent brief.");
    html::Element list = html::element("ul", "insight-list");
    for (const AiInsight& insight : insights) list.add(insight_item(insight));
    // Heading, hint and list are added directly to the frame with no wrapper around them, so their
    // order here is their order on the page.
    frame.add(std::move(heading)).add(std::move(hint)).add(std::move(list));
}

// The command is needed twice, as visible text and as the text to copy. The first use must leave
// the string intact; only the last call in the chain, evaluated after the earlier ones, may move
// from it.
html::Element render_command_item(std::string command, std::string description) {
    html::Element item = html::element("div", "command-item");
    item.add(text_element("code", "command-code", command))
        .add(text_element("span", "command-desc-inline", std::move(description)))
        .add(copy_button(std::move(command), "Copy to clipboard"));
    return item;
}

// Query API and Snapshot Diff appear for any input; Suggested and Tauri follow only when their
// flag is set, so the grid holds two to four groups. The root serves only to build the example
// file path.
html::Element render_quick_commands(std::string_view root, bool has_duplicates, bool has_handler_gaps) {
    const std::string target = example_target(root);
    html::Element grid = html::element("div", "commands-grid");
    std::vector<html::Element> query;
    query.push_back(render_command_item("corv query who-imports " + target, "Files that import target"));
    query.push_back(render_command_item("corv query where-symbol useAuth", "Find symbol definitions"));
    query.push_back(render_command_item("corv query component-of " + target, "Graph component containing file"));
    grid.add(command_group({"<h4>Query API</h4>",
                            "<p class=\"command-desc\">Fast graph queries without full analysis</p>", false},
                           std::move(query)));
    std::vector<html::Element> diff;
    // A base commit has no snapshot of its own until the diff scans it.
    diff.push_back(render_command_item("corv diff --since main --auto-scan-base", "Compare against main branch"));
    diff.push_back(render_command_item("corv diff --since HEAD~5 --auto-scan-base", "Delta since 5 commits ago"));
    grid.add(command_group(
        {"<h4>Snapshot Diff</h4>", "<p class=\"command-desc\">Compare snapshots to track changes</p>", false},
        std::move(diff)));
    // The flag stands for duplicate exports, yet it also brings in the dead-code command, so both
    // suggestions appear or vanish together.
    if (has_duplicates) {
        std::vector<html::Element> suggested;
        suggested.push_back(render_command_item("corv find --similar Button", "Find before creating duplicates"));
        suggested.push_back(render_command_item("corv dead --confidence high", "Unused exports (safe to remove)"));
        grid.add(command_group(
            {"<h4>Suggested</h4>", "<p class=\"command-desc\">Based on current analysis</p>", true},
            std::move(suggested)));
    }
    if (has_handler_gaps) {
        std::vector<html::Element> tauri;
        tauri.push_back(render_command_item("corv commands --missing", "FE calls without handlers"));
        tauri.push_back(render_command_item("corv commands --unused", "Handlers without FE calls"));
        grid.add(command_group({"<h4>Tauri</h4>", "<p class=\"command-desc\">FE\u2194BE coverage commands</p>", true},
                               std::move(tauri)));
    }

    html::Element heading = html::element("h3");
    heading.add(icon(Icon::terminal)).text("Quick Commands").fixed("<span class=\"badge-new\">v0.6</span>");
    html::Element panel = html::element("div", "quick-commands-panel");
    panel.add(std::move(heading))
        .add(std::move(grid))
        .fixed("<div class=\"commands-footer\"><p><code>corvane://open?f=&lt;file&gt;&amp;l=&lt;line&gt;</code> - "
               "IDE integration URLs in SARIF output</p></div>");
    return panel;
}

// Returns nullopt for an empty list so that the caller can leave out the whole panel, heading
// included. Otherwise there is one row per hub file, in stored order.
std::optional<html::Element> render_context_anchors(const std::vector<HubFile>& hub_files) {
    if (hub_files.empty()) return std::nullopt;
    html::Element body = html::element("tbody");
    for (const HubFile& hub : hub_files) {
        html::Element path_cell = html::element("td");
        path_cell.add(text_element("code", "", hub.path));
        html::Element slice_cell = html::element("td");
        slice_cell.add(text_element("code", "", hub.slice_cmd)).add(copy_button(hub.slice_cmd));
        html::Element row = html::element("tr");
        // These seven cells follow the order of the header cells below; a new column needs a
        // change in both places.
        row.add(std::move(path_cell))
            .add(number_cell(hub.loc))
            .add(number_cell(hub.imports_count))
            .add(number_cell(hub.exports_count))
            .add(number_cell(hub.importers_count))
            .add(number_cell(hub.commands_count))
            .add(std::move(slice_cell));
        body.add(std::move(row));
    }
    html::Element table = html::element("table", "data-table hub-table");
    table.fixed("<thead><tr><th>File</th><th>LOC</th><th>Imports</th><th>Exports</th><th>Importers</th>"
                "<th>Commands</th><th>Slice</th></tr></thead>")
        .add(std::move(body));
    html::Element heading = html::element("h3");
    heading.add(icon(Icon::share, {.class_name = "icon-sm"})).text("Context Anchors");
    html::Element panel = html::element("div", "panel hub-files-panel");
    panel.add(std::move(heading))
        .fixed("<p class=\"muted\">High-connectivity files to start reading or slicing.</p>")
        .add(std::move(table));
    return panel;
}

}  // namespace corv::reports::components
