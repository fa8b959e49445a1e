/*
 * Renders a fixed table of tool descriptions as a grid of cards between an introduction and a
 * footer. No report data is read, so the result is the same on each call. An entry of the table
 * becomes one card, and its example call is put together from the entry's name and argument text.
 * The order of the table is the order on the page.
 */
#include "reports/src/components/tools_section.h"

#include <array>

#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/content_frame.h"

namespace corv::reports::components {

namespace {

// The views point at string literals, which last for the whole run. `group` is the visible label,
// while `group_suffix` ends a CSS class name, so "Quillon gate" goes with "quillon". `arguments`
// is pasted unchanged into the example call and must therefore be a valid JSON value by itself.
struct ToolCard {
    std::string_view name;
    std::string_view group;
    std::string_view group_suffix;
    std::string_view signature;
    std::string_view arguments;
    std::string_view description;
};

// The size is written out: an eleventh entry does not compile until it is raised, and a size above
// the number of entries adds cards with empty texts. The badge and the introduction in
// render_tools_section give the number 10 as plain text and must be changed along with it. Cards
// of one group stand together only because their entries do.
constexpr std::array<ToolCard, 10> tool_cards{{
    {"context", "Start", "start", "context(project, format?)", R"({ "project": ".", "format": "markdown" })",
     "Complete Agent Context Pack: structural + runtime semantics + risk + action + optional SORREL memory + "
     "authority labels. Pretty JSON by default; use format='markdown' for operator-readable context."},
    {"repo-view", "Map", "map", "repo-view(project)", R"({ "project": "." })",
     "Overview: files, LOC, languages, health, top hubs."},
    {"focus", "Map", "map", "focus(directory)", R"({ "directory": "src/components" })",
     "Understand a module. Files, internal edges, external deps."},
    {"slice", "Map", "map", "slice(file)", R"({ "file": "src/auth/session.rs" })",
     "Before modifying. File + dependencies + consumers in one call."},
    {"find", "Map", "map", "find(name, mode?)", R"({ "name": "authenticate", "mode": "where-symbol" })",
     "Before creating. Symbol search with regex. Modes: symbols, who-imports, where-symbol, tagmap, crowd, "
     "literal."},
    {"impact", "Map", "map", "impact(file)", R"({ "file": "src/db/connection.rs" })",
     "Before deleting. Direct + transitive consumers (blast radius)."},
    {"tree", "Map", "map", "tree(project)", R"({ "project": "." })", "Directory structure with LOC counts."},
    {"follow", "Map", "map", "follow(scope)", R"({ "scope": "dead" })",
     "Pursue signals: dead, cycles, twins, hotspots, trace, commands, events, pipelines."},
    {"suppressions", "Silencer surface", "silencer", "suppressions(project, kinds?)",
     R"({ "project": ".", "kinds": ["rust-allow", "ts-ignore"] })",
     "Source-side silencer inventory: Rust #[allow(...)], Rust #[ignore], Rust unsafe { ... } (env-var boilerplate "
     "split out), Semgrep nosemgrep, TypeScript @ts-ignore, ESLint eslint-disable, Python # noqa, Python # type: "
     "ignore, Shell # shellcheck disable."},
    {"prism", "Quillon gate", "quillon", "prism(task=[a, b, ...])", R"({ "task": ["auth", "session", "login"] })",
     "Score conceptual smear across task framings. Emits corvane.prism.v1 JSON for quillon gating."},
}};

html::Element tool_card(const ToolCard& card) {
    // Built once and used twice, so the text on the page and the text given to the copy button
    // cannot differ.
    const std::string body = example_call_body(card.name, card.arguments);
    html::Element header = html::element("header", "tools-card-header");
    // For a "Map" card the classes come out as "tools-card-section tools-card-section-map": one
    // shared by the cards and one for the group.
    header.add(text_element("span", "tools-card-section tools-card-section-" + std::string(card.group_suffix),
                            std::string(card.group)))
        .add(text_element("h4", "tools-card-name", std::string(card.name)))
        .add(text_element("code", "tools-card-signature", std::string(card.signature)));

    html::Element pre = html::element("pre", "tools-card-example-pre");
    pre.add(text_element("code", "", body));
    html::Element example = html::element("details", "tools-card-example");
    // The summary goes in first, as it is the line that stays visible while the details element is
    // closed.
    example.fixed("<summary>Example MCP call</summary>").add(std::move(pre)).add(copy_button(body, "Copy example call body"));

    html::Element article = html::element("article", "tools-card");
    article.add(std::move(header))
        .add(text_element("p", "tools-card-desc", std::string(card.description)))
        .add(std::move(example));
    return article;
}

}  // namespace

// Joins the texts without escaping, so neither may need it. "tree" with { "project": "." } gives
// four lines: the opening brace, the name line ending in a comma, the arguments line, and the
// closing brace without a final newline.
std::string example_call_body(std::string_view name, std::string_view arguments) {
    return "{\n  \"name\": \"" + std::string(name) + "\",\n  \"arguments\": " + std::string(arguments) + "\n}";
}

html::Element render_tools_section() {
    html::Element heading = html::element("h3");
    heading.add(icon(Icon::briefcase))
        .text("MCP Tools")
        .fixed("<span class=\"count-badge count-badge-success\">10 tools</span>");
    html::Element header = html::element("header", "tools-header");
    header.add(std::move(heading))
        .fixed("<p class=\"tools-intro\">Corvane MCP provides one sharp agent surface: 10 tools, not a mirrored CLI. "
               "Reports such as health, findings, audit, and coverage stay in the <code>corv</code> CLI. All tools "
               "accept the <code>project</code> parameter (default: current dir). First use auto-scans if no "
               "snapshot exists.</p>");
    html::Element grid = html::element("div", "tools-cards-grid");
    for (const ToolCard& card : tool_cards) grid.add(tool_card(card));
    html::Element view = html::element("div", "panel tools-view");
    // The header and the grid are moved from here, so both must be complete by now.
    view.add(std::move(header))
        .add(std::move(grid))
        .fixed("<footer class=\"tools-footer\"><p class=\"tools-footer-fineprint\">These descriptions are mirrored from "
               "the MCP server <code>instructions</code> string (<code>CorvaneServer::get_info</code>). If the server "
               "adds a tool, this list is the next thing to update.</p></footer>");
    return content_frame(std::move(view));
}

}  // namespace corv::reports::components
