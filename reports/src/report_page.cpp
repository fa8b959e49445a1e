/*
 * Builds the whole page as an element tree and, on request, turns it into HTML text. The sidebar
 * and main area go into the body first, the scripts follow, and the head is made last because its
 * security policy is computed from the finished body. Sidebar buttons and section views meet
 * through ids made from a section's position. The first section is singled out: its view is
 * flagged, and the provenance footer draws on it alone.
 */
#include "reports/src/report_page.h"

#include <set>

#include "common/hash/base64.h"
#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/navigation.h"
#include "reports/src/components/report_assets.h"
#include "reports/src/components/section_texts.h"
#include "reports/src/components/section_view.h"
#include "reports/src/html/markup_writer.h"

namespace corv::reports {

namespace {

using components::Icon;
using components::icon;
using components::text_element;

// Embedded as a base64 data URI, so no image file is needed; the policy's img-src must keep data:
// for it to show.
constexpr std::string_view logo_svg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"360\" height=\"360\" viewBox=\"0 0 360 360\">"
    "<title>Corvane Logo</title><g fill=\"none\" stroke=\"#e0e0e0\" stroke-width=\"24\">"
    "<circle cx=\"180\" cy=\"180\" r=\"140\"/><path d=\"M120 250 L180 110 L240 250\"/></g></svg>";

html::Element sidebar_header() {
    html::Element logo = html::element("div", "logo-box");
    logo.add(html::element("img", "logo-img")
                 .attr("alt", "corvane logo")
                 .attr("src", "data:image/svg+xml;base64," + hash::base64_encode(logo_svg)))
        .fixed("<div class=\"logo-text\"><span style=\"color:var(--theme-accent)\">Corvane</span>"
               "<span style=\"opacity:0.5\">Report</span></div>");
    html::Element toggle = html::element("button", "theme-toggle");
    toggle.attr("data-role", "theme-toggle").attr("title", "Toggle light/dark mode");
    toggle.add(icon(Icon::sun, {.size = 18, .class_name = "theme-icon-light"}))
        .add(icon(Icon::moon, {.size = 18, .class_name = "theme-icon-dark"}));
    html::Element made = html::element("div", "sidebar-header");
    made.add(std::move(logo)).add(std::move(toggle));
    return made;
}

// The navigation is shared by all sections, so with_dist needs just one section with dist data;
// with no sections it is false.
bool tab_shown(components::TabShown shown, const ReportPageInput& input) {
    switch (shown) {
        case components::TabShown::always: return true;
        case components::TabShown::with_tauri_commands: return input.tauri;
        case components::TabShown::with_dist:
            for (const ReportSection& section : input.sections) {
                if (section.dist) return true;
            }
            return false;
    }
    // Reached only by a value outside the enumerators; such a tab is shown rather than dropped.
    return true;
}

html::Element navigation(const ReportPageInput& input) {
    html::Element nav = html::element("nav", "sidebar-nav");
    for (const components::NavigationTab& tab : components::navigation_tabs()) {
        if (!tab_shown(tab.shown, input)) continue;
        html::Element button = html::element("button", tab.id == "overview" ? "nav-item active" : "nav-item");
        button.attr("data-tab", std::string(tab.id))
            .add(icon(tab.icon, {.class_name = "icon-sm"}))
            .text(std::string(tab.label));
        nav.add(std::move(button));
    }
    return nav;
}

// With several roots, buttons that choose the visible section view.
std::optional<html::Element> section_switcher(const std::vector<ReportSection>& sections) {
    if (sections.size() < 2) return std::nullopt;
    html::Element switcher = html::element("div", "section-switcher");
    for (std::size_t i = 0; i < sections.size(); ++i) {
        html::Element button = html::element("button", i == 0 ? "section-switch active" : "section-switch");
        // Must equal the id main_area gives the same section's view: the second root's button and
        // view both carry section-view-1.
        button.attr("data-section-view", "section-view-" + std::to_string(i))
            .attr("title", sections[i].root)
            .text(components::short_title(sections[i].root));
        switcher.add(std::move(button));
    }
    return switcher;
}

html::Element sidebar_footer() {
    html::Element icon_span = html::element("span");
    icon_span.attr("id", "test-toggle-icon").add(icon(Icon::flask, {.size = 16}));
    html::Element tests = html::element("button", "test-toggle-btn");
    tests.attributes.insert(tests.attributes.begin(), {"id", "toggle-tests-btn"});
    tests.attr("title", "Toggle test file visibility")
        .add(std::move(icon_span))
        .fixed("<span id=\"test-toggle-text\">Hide Tests</span>");
    html::Element version = html::element("div");
    version.attr("style", "margin-top: 8px; font-size: 11px;")
        .text("corvane v" + std::string(release_version))
        .add(html::element("br"))
        .fixed("<span style=\"color:var(--theme-text-tertiary)\">Generated artifact</span>");
    html::Element footer = html::element("div", "app-footer");
    footer.add(std::move(tests)).add(std::move(version));
    return footer;
}

html::Element evidence_item(html::Fixed label, const char* value_class, std::string value) {
    html::Element item = html::element("div", "evidence-item");
    item.fixed(label).add(text_element("span", value_class, std::move(value)));
    return item;
}

// Describes the first section only: with roots a and b, the project, time, git and schema are
// those of a. An empty time, git or schema text leaves its row out, while an empty root reads
// (unspecified). With no sections, the renderer, project and command remain.
html::Element provenance_footer(const std::vector<ReportSection>& sections) {
    const ReportSection* first = sections.empty() ? nullptr : &sections.front();
    const bool has_root = first != nullptr && !first->root.empty();
    html::Element grid = html::element("div", "evidence-grid");
    grid.add(evidence_item("<span class=\"evidence-label\">Renderer</span>", "evidence-value",
                           "corvane-suite v" + std::string(release_version)))
        .add(evidence_item("<span class=\"evidence-label\">Source project</span>", "evidence-value report-path-wrap",
                           has_root ? first->root : "(unspecified)"));
    std::string repro = "corv report --output report.html";
    if (first != nullptr) {
        const std::string generated = components::present_text(first->generated_at);
        const std::string git = components::joined_pair(first->git_branch, first->git_commit);
        const std::string schema = components::joined_pair(first->schema_name, first->schema_version);
        if (!generated.empty()) {
            grid.add(evidence_item("<span class=\"evidence-label\">Generated at</span>", "evidence-value", generated));
        }
        if (!git.empty()) grid.add(evidence_item("<span class=\"evidence-label\">Git</span>", "evidence-value", git));
        if (!schema.empty()) {
            grid.add(evidence_item("<span class=\"evidence-label\">Schema</span>", "evidence-value", schema));
        }
        // The # makes a shell that is given the whole line treat the directory hint as a comment.
        if (has_root) repro += "  # cwd: " + components::cwd_hint(first->root);
    }
    html::Element command = text_element("pre", "evidence-repro", std::move(repro));
    command.attr("aria-label", "Reproduction command");

    html::Element footer = html::element("footer", "report-evidence-footer");
    footer.attr("role", "contentinfo").attr("aria-label", "Generated report provenance");
    footer.fixed("<p class=\"evidence-eyebrow\">Generated Corvane Report \u2014 provenance</p>")
        .add(std::move(grid))
        .fixed("<p class=\"evidence-fineprint\">Reproduce this artifact:</p>")
        .add(std::move(command))
        .fixed("<p class=\"evidence-fineprint\">This is a generated Corvane report \u2014 analyzer-derived static "
               "evidence, safe to attach to a ticket or open from disk.</p>");
    return footer;
}

html::Element main_area(const ReportPageInput& input) {
    const std::vector<ReportSection>& sections = input.sections;
    html::Element main = html::element("main", "app-main");
    std::set<std::string> graph_ids;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // Roots such as a/b and a_b share a slug; each graph keeps its own container.
        std::string graph_id = "graph-" + components::scope_slug(sections[i].root);
        // If a/b at position 0 and a_b at position 1 both give the slug s, they get graph-s and
        // graph-s-1. The second insert records the suffixed id, so later sections are checked
        // against it too; for an unchanged id it does nothing.
        if (!graph_ids.insert(graph_id).second) graph_id += "-" + std::to_string(i);
        graph_ids.insert(graph_id);
        // Matched to sections by position. The list may be shorter than the sections or hold
        // nulls; the section's own crowds are used then.
        const std::vector<analyzer::findings::Crowd>* in_place =
            i < input.crowds_in_place.size() ? input.crowds_in_place[i] : nullptr;
        // The flag for position 0 agrees with the button section_switcher marks active. The last
        // argument is empty for the first section, -1 for the second, -2 for the third.
        main.add(components::render_section_view(sections[i], in_place ? *in_place : sections[i].crowds, i == 0,
                                                  "section-view-" + std::to_string(i), graph_id,
                                                  i == 0 ? "" : "-" + std::to_string(i)));
    }
    main.add(provenance_footer(sections));
    return main;
}

// Takes program_text rather than ordinary text, since a browser does not decode entities inside a
// script element and would run escaped code as written.
html::Element script(std::string_view program_text) {
    return html::element("script").add(html::program_text(program_text));
}

// The policy admits exactly the page's own inline scripts, by their digests.
std::string security_policy(const html::Element& body) {
    std::string scripts;
    // Digests A and B give script-src 'self' file: 'sha256-A' 'sha256-B'; the leading space parts
    // each from what stands before it.
    for (const std::string& digest : html::inline_script_digests(body)) scripts += " 'sha256-" + digest + "'";
    // default-src 'none' blocks the loads no later directive allows. Styles need 'unsafe-inline'
    // because the page has a style element and style attributes, such as those in the sidebar,
    // with no hashes listed for them.
    return "default-src 'none'; script-src 'self' file:" + scripts +
           "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' data:; "
           "connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'";
}

}  // namespace

html::Element report_page_tree(const ReportPageInput& input) {
    const auto& assets = report_assets();
    html::Element sidebar = html::element("aside", "app-sidebar");
    sidebar.add(sidebar_header());
    if (auto switcher = section_switcher(input.sections)) sidebar.add(std::move(*switcher));
    sidebar.add(navigation(input)).add(sidebar_footer());
    html::Element shell = html::element("div", "app-shell");
    shell.add(std::move(sidebar)).add(main_area(input));

    html::Element body = html::element("body");
    // Scripts without async or defer run in document order: the page script, the files in
    // script_names order, the graph viewer, then the finding graphs. A new script belongs after
    // those it depends on.
    body.add(std::move(shell)).add(script(assets[page_script_asset].text));
    for (const std::string_view name : input.script_names) {
        body.add(html::element("script").attr("src", std::string(name)));
    }
    body.add(script(assets[graph_viewer_asset].text)).add(script(assets[finding_graphs_asset].text));

    // The body must be complete here: an inline script added after security_policy has read it
    // would have no digest in the policy, and the browser would refuse to run it.
    html::Element head = html::element("head");
    head.fixed("<meta charset=\"UTF-8\">")
        .add(html::element("meta").attr("http-equiv", "Content-Security-Policy").attr("content", security_policy(body)))
        .fixed("<title>Corvane Report</title>")
        .add(html::element("style").add(html::program_text(assets[style_sheet_asset].text)));
    html::Element document = html::element("html");
    document.add(std::move(head)).add(std::move(body));
    return document;
}

// The policy's digests cover the script text exactly, so changing an inline script in the returned
// text, even by a space, stops it from running.
std::string render_report_page(const ReportPageInput& input) { return html::to_html(report_page_tree(input)); }

}  // namespace corv::reports
