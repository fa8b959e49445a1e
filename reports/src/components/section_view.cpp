/*
 * Assembles one report section: a header with provenance and counts, then a panel for each
 * navigation tab. A table maps tab ids to small functions that pick the fields a panel needs from
 * one shared input. The panels are rendered to markup in parallel, each into its own slot, and
 * then joined in tab order on the calling thread. Rendering must therefore leave the section and
 * the crowds untouched, and the input has to stay alive until the tasks are done.
 */
#include "reports/src/components/section_view.h"

#include <array>
#include <string_view>
#include <vector>

#include "common/concurrency/indexed_tasks.h"

#include "reports/src/components/atlas_section.h"
#include "reports/src/components/audit_section.h"
#include "reports/src/components/controls.h"
#include "reports/src/components/coverage_section.h"
#include "reports/src/components/crowds_section.h"
#include "reports/src/components/cycles_section.h"
#include "reports/src/components/dead_code_section.h"
#include "reports/src/components/dist_section.h"
#include "reports/src/components/graph_section.h"
#include "reports/src/components/list_sections.h"
#include "reports/src/components/navigation.h"
#include "reports/src/components/overview_section.h"
#include "reports/src/components/pipelines_section.h"
#include "reports/src/components/refactor_section.h"
#include "reports/src/components/section_texts.h"
#include "reports/src/components/tauri_coverage_section.h"
#include "reports/src/components/tools_section.h"
#include "reports/src/components/tree_section.h"
#include "reports/src/components/twins_section.h"
#include "reports/src/components/content_frame.h"
#include "reports/src/html/markup_writer.h"

namespace corv::reports::components {

namespace {

struct MetaItem {
    html::Fixed label;
    const char* title;
};

// The label is fixed markup from the table in header, while the value comes from the report and is
// added as text.
html::Element meta_item(const MetaItem& item, std::string value) {
    html::Element meta = html::element("span", "report-meta");
    meta.attr("title", item.title)
        .fixed(item.label)
        .add(text_element("span", "report-meta-value", std::move(value)));
    return meta;
}

html::Element stat_badge(std::uint64_t value, html::Fixed label) {
    html::Element badge = html::element("span", "stat-badge");
    badge.add(text_element("span", "stat-badge-value", std::to_string(value))).fixed(label);
    return badge;
}

// Shows the root twice, shortened as the title and in full below it. Both carry the full root as a
// tooltip.
html::Element header(const ReportSection& section) {
    html::Element meta_row = html::element("div", "report-meta-row");
    meta_row.attr("aria-label", "Report provenance");
    // Missing values arrive here as empty strings, since joined_pair and present_text turn an
    // absent optional into one. A branch "main" with the commit "abc" gives "main@abc"; a commit
    // without a branch gives nothing.
    const std::array<std::pair<MetaItem, std::string>, 4> items{{
        {{"<span class=\"report-meta-label\">git</span>", "git branch @ commit"},
         joined_pair(section.git_branch, section.git_commit)},
        {{"<span class=\"report-meta-label\">generated</span>", "report generated at"},
         present_text(section.generated_at)},
        {{"<span class=\"report-meta-label\">schema</span>", "schema"},
         joined_pair(section.schema_name, section.schema_version)},
        {{"<span class=\"report-meta-label\">corvane</span>", "corvane binary version"},
         present_text(section.corvane_version)},
    }};
    for (const auto& [item, value] : items) {
        // An item without a value is dropped together with its label. If none has one, the row is
        // still added, but empty.
        if (!value.empty()) meta_row.add(meta_item(item, value));
    }

    html::Element hero = html::element("div", "report-sticky-hero");
    hero.fixed("<span class=\"report-identity-badge\" aria-label=\"Generated Corvane report\">Generated Corvane "
               "Report</span>")
        .fixed("<p class=\"report-eyebrow\" style=\"margin-top:6px;margin-bottom:0\">Project</p>")
        .add(text_element("h1", "report-section-title", short_title(section.root)).attr("title", section.root))
        .add(text_element("p", "header-path report-path-wrap", section.root).attr("title", section.root))
        .add(std::move(meta_row));
    html::Element title = html::element("div", "header-title");
    title.add(std::move(hero));

    html::Element stats = html::element("div", "header-stats");
    stats.attr("aria-label", "Report summary statistics")
        .add(stat_badge(section.files_analyzed, "<span class=\"stat-badge-label\">files</span>"))
        .add(stat_badge(section.total_loc, "<span class=\"stat-badge-label\">LOC</span>"))
        .add(stat_badge(section.ranked_dups.size(), "<span class=\"stat-badge-label\">dups</span>"));

    html::Element made = html::element("header", "app-header");
    made.add(std::move(title)).add(std::move(stats));
    return made;
}

// Bundles what the panels may read, so that the functions in the table share one signature. It
// holds references and copies nothing, so the objects behind them must outlive it.
struct PanelInput {
    const ReportSection& section;
    const std::vector<analyzer::findings::Crowd>& crowds;
    const std::string& scope;
    const std::string& graph_id;
    const std::string& id_suffix;
};

// The lambdas in the table capture nothing, which lets them convert to plain function pointers and
// the table be a constant. What a panel needs has to come through PanelInput.
struct PanelView {
    std::string_view tab;
    html::Element (*render)(const PanelInput&);
};

// The view of each tab.
constexpr std::array<PanelView, 17> panel_views{{
    {"overview", [](const PanelInput& in) { return render_overview_section(in.section); }},
    {"tools", [](const PanelInput&) { return render_tools_section(); }},
    {"cycles",
     [](const PanelInput& in) {
         return render_cycles_section(in.section.circular_imports, in.section.circular_import_classes,
                                      in.section.lazy_circular_imports);
     }},
    {"graph", [](const PanelInput& in) { return render_graph_section(in.section, in.graph_id); }},
    {"tree", [](const PanelInput& in) { return render_file_tree(in.scope, in.section.tree); }},
    {"dead", [](const PanelInput& in) { return render_dead_code_section(in.section.dead_exports); }},
    {"dups",
     [](const PanelInput& in) { return render_dups_section(in.section.ranked_dups, in.section.cascades); }},
    {"dynamic", [](const PanelInput& in) { return render_dynamic_imports_section(in.section.dynamic); }},
    {"audit", [](const PanelInput& in) { return render_audit_section(in.section, in.crowds); }},
    {"dist", [](const PanelInput& in) { return render_dist_section(in.section.dist); }},
    {"refactor", [](const PanelInput& in) { return render_refactor_section(in.section.refactor_plan); }},
    {"coverage", [](const PanelInput& in) { return render_coverage_section(in.section.coverage_gaps); }},
    {"atlas", [](const PanelInput& in) { return render_atlas_section(in.section.context_atlas); }},
    {"crowds", [](const PanelInput& in) { return render_crowds_section(in.crowds, in.id_suffix); }},
    {"twins", [](const PanelInput& in) { return render_twins_section(in.section.twins, in.id_suffix); }},
    {"pipelines",
     [](const PanelInput& in) {
         return render_pipelines_section(in.section.command_bridges, in.section.open_base);
     }},
    {"commands",
     [](const PanelInput& in) {
         const ReportSection& s = in.section;
         return render_tauri_coverage_section(s.missing_handlers, s.unregistered_handlers, s.unused_handlers,
                                              s.open_base, s.command_counts);
     }},
}};

// Looks the tab up by its id, so the order of the table has no effect on the page. A tab without a
// row gets an empty frame, which means that a new tab needs a row here as well as its entry in the
// navigation.
html::Element panel_content(std::string_view tab, const PanelInput& input) {
    for (const PanelView& view : panel_views) {
        if (view.tab == tab) return view.render(input);
    }
    return content_frame();
}

}  // namespace

// The scope and the name together identify a panel, because the same tab names occur in the view
// of each section.
html::Element render_tab_panel(const std::string& scope, const std::string& name, html::Node content, bool active) {
    html::Element panel = html::element("div", active ? "tab-panel active" : "tab-panel");
    panel.attr("data-tab-scope", scope).attr("data-tab-name", name).add(std::move(content));
    return panel;
}

html::Element render_section_view(const ReportSection& section, const std::vector<analyzer::findings::Crowd>& crowds,
                                  bool active, const std::string& view_id, const std::string& graph_id,
                                  const std::string& id_suffix) {
    // Named as a local, as the input on the next line keeps a reference to it until the panels are
    // written.
    const std::string scope = scope_slug(section.root);
    const PanelInput input{section, crowds, scope, graph_id, id_suffix};
    // The panels share nothing but the section they read: each is written on
    // a thread of its own, and they are placed in tab order.
    const auto& tabs = navigation_tabs();
    // Sized before the tasks start, so the vector is not reallocated while they run. Each task
    // writes just the slot of its own index, which is why no lock is needed.
    std::vector<html::Markup> panels(tabs.size());
    concurrency::run_indexed_tasks(tabs.size(), 0, [&](std::size_t i) {
        // The conversion to markup happens inside the task too, so the threads share that work as
        // well as the building of the elements.
        panels[i] = html::to_markup(panel_content(tabs[i].id, input));
        return true;
    });
    html::Element content = html::element("div", "app-content");
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // The overview panel starts out active in each section, also in one that is not active
        // itself: the active argument concerns the section, not its tabs.
        content.add(render_tab_panel(scope, std::string(tabs[i].id), std::move(panels[i]), tabs[i].id == "overview"));
    }

    html::Element made = html::element("div", active ? "section-view active" : "section-view");
    // Inserted at the front so that the id comes before the attributes the element already has;
    // attr is not used here.
    made.attributes.insert(made.attributes.begin(), {"id", view_id});
    made.add(header(section)).add(std::move(content));
    return made;
}

}  // namespace corv::reports::components
